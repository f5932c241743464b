// radiola: a Radio-86RK on one thread.
#include "app/shell.h"

int main(int argc, char **argv) {
    start_up(argc, argv);
    run_loop();
    return finish_run();
}
