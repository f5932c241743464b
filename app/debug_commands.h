#pragma once
// The debugger in the console: pause, cont, step, over, out, go, break, watch,
// regs, mem and poke, and the showing of its stops. Numbers are hexadecimal; every
// argument must be one whole number in range, and a word too many or too few gets
// the usage line and changes nothing.
#include "console/commands.h"

void command_pause(const console_args &args);  // stop the machine
void command_cont(const console_args &args);   // let it run on
void command_step(const console_args &args);   // [ n ]: n instructions (1 .. FFFF)
void command_over(const console_args &args);   // one instruction, a call run through
void command_out(const console_args &args);    // until the current routine returns
void command_go(const console_args &args);     // addr: until PC gets there, once
void command_break(const console_args &args);  // [ addr [ if condition ] | clear | -addr ]
void command_watch(const console_args &args);  // [ [ r ] addr [ count ] | clear | -addr ]
void command_history(const console_args &args);  // [ n ]: the last n executed addresses (1 .. 400h)
void command_trace(const console_args &args);  // [ on [ name ] | off ]: a line per instruction into a file
void command_regs(const console_args &args);   // [ name value ]
void command_cpu(const console_args &args);    // [ settled | 8080 ]: the processor model
void command_mem(const console_args &args);    // addr [ count ]
void command_poke(const console_args &args);   // addr byte ...

// Shows the debugger's stop, if one is waiting: the console opens, says why the
// machine stopped and lists the instruction at PC, where disasm then starts.
void shell_show_stop();

// Leaving with a trace on: the rest of it written and the file closed; a failure
// goes to standard error, since the console is gone.
void shell_finish_trace();

// Shows the console if it is hidden.
void shell_open_console();
