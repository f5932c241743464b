// The console's command table: every command with its handler, help and usage
// line. It alone knows every command file; they know only the shared words
// (app/command_words.h).
#include "app/asm_commands.h"
#include "app/commands.h"
#include "app/debug_commands.h"
#include "app/rewind_commands.h"
#include "app/state_commands.h"
#include "console/commands.h"
#include "text/cp866.h"

const console_command console_commands[] = {
    {"memory", command_memory, cp866("режим памяти РК (16/32)"), "memory [ 16 | 32 ]"},
    {"clear", command_clear, cp866("очистить консоль"), "clear"},
    {"reset", command_reset, cp866("выполнить RESET"), cp866("выполнить RESET эмулируемого процессора")},
    {"alpha", command_alpha, cp866("установить прозрачность консоли"), cp866("alpha [ прозрачность ]")},
    {"disasm", command_disasm, cp866("дизассемблер"), cp866("disasm [адрес [ [-]количество ] ] ")},
    {"ls", command_ls, cp866("список файлов"), "ls [ mask ]", command_file_names},
    {"load", command_load, cp866("загрузить файл"), cp866("load имя файла"), command_file_names},
    {"tape", command_tape, cp866("управление эмуляцией ленты"),
     cp866("tape [ manual | auto | on | off | wav [ on | off ] | stop | play имя файла ] "), command_file_names, "play"},
    {"save", command_save, cp866("сохранить память в файл"), cp866("save имя начало конец: байты начало..конец (hex)")},
    {"zoom", command_zoom, cp866("увеличение окна"), cp866("zoom [ 1 | 2 | 3 | 4 ]")},
    {"screenshot", command_screenshot, cp866("снимок экрана в PNG"),
     cp866("screenshot [ window ] [ имя.png ]: снимок экрана РК (window: окна с консолью)")},
    {"copy", command_copy, cp866("текст экрана в файл"), cp866("copy [ имя.txt ]: текст экрана РК в UTF-8 в текущий каталог")},
    {"screen", command_screen, cp866("режим экрана: plain или коды 8275"),
     cp866("screen [ plain | 8275 ]: коды 80h-FFh как знаки или как у 8275")},
    {"cpu", command_cpu, cp866("процессор: settled или 8080"),
     cp866("cpu [ settled | 8080 ]: модель процессора (settled по умолчанию)")},
    {"pause", command_pause, cp866("остановить машину"), "pause"},
    {"cont", command_cont, cp866("продолжить работу машины"), "cont"},
    {"step", command_step, cp866("выполнить команды по одной"), cp866("step [ количество ]: 1 .. FFFF команд")},
    {"over", command_over, cp866("шаг через CALL и RST"), "over"},
    {"out", command_out, cp866("до возврата из подпрограммы"), "out"},
    {"go", command_go, cp866("до адреса, один раз"), cp866("go адрес")},
    {"break", command_break, cp866("точки останова"), cp866("break [ адрес [ if условие ] | clear | -адрес ]")},
    {"watch", command_watch, cp866("останов при обращении к памяти"),
     cp866("watch [ [ r ] адрес [ количество ] | clear | -адрес ]")},
    {"history", command_history, cp866("последние выполненные адреса"), cp866("history [ n ]: 1 .. 400 (hex) адресов")},
    {"trace", command_trace, cp866("трасса команд в файл"), cp866("trace [ on [ имя.txt ] | off ]")},
    {"regs", command_regs, cp866("регистры процессора"),
     cp866("regs [ A|F|B|C|D|E|H|L|AF|BC|DE|HL|SP|PC значение ]")},
    {"mem", command_mem, cp866("показать память"), cp866("mem адрес [ количество ]")},
    {"poke", command_poke, cp866("записать байты в память"), cp866("poke адрес байт ...")},
    {"asm", command_asm, cp866("ассемблировать файл в память"),
     cp866("asm имя [ программа ]: исходный текст в память, с программой: и в файл программы"), command_file_names},
    {"a", command_a, cp866("ассемблер по строкам"), cp866("a адрес: строки в память с адреса, пустая строка - конец")},
    {"sym", command_sym, cp866("символы отладчика"), cp866("sym [ clear | load имя файла ]"), command_file_names,
     "load"},
    {"type", command_type, cp866("набрать текстовый файл на клавиатуре РК"), cp866("type имя файла | type stop"),
     command_file_names},
    {"sound", command_sound, cp866("звук динамика"), "sound [ on | off ]"},
    {"speed", command_speed, cp866("скорость: реальная или наибольшая"), "speed [ real | max ]"},
    {"state", command_state, cp866("сохранить или загрузить состояние машины"),
     cp866("state [ save [ имя ] | load [ имя ] ]: без слов - список состояний"), command_file_names, "load"},
    {"rewind", command_rewind, cp866("машину назад на секунды"), cp866("rewind [ секунды ]: 1 .. 60, без числа 5")},
    {"back", command_back, cp866("отменить последние команды процессора"),
     cp866("back [ n ]: при остановленной машине, n команд назад (1 без числа)")},
    {"?", command_help, cp866("список команд"), cp866("? [ команда ]")},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
