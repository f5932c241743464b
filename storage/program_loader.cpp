// Placeholder.
#include "storage/program_loader.h"
void load_program(const char *) {}
