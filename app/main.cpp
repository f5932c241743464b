// radiola: a Radio-86RK on one thread.
#include "app/script.h"
#include "app/shell.h"

int main(int argc, char **argv) {
    start_up(argc, argv);
    run_loop();
    const int status = finish_run();
    return status ? status : script.exit_status;
}
