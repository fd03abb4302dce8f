// The help texts on Linux and other POSIX systems: device paths, the port file under
// $XDG_CONFIG_HOME, the dialout group and the stop signals.

#include "tools/cli/Options.h"

namespace cli {

// The device named in examples.
const char* const DeviceExample = "/dev/ttyUSB0";
// The placeholder that usage lines show for the --device argument.
const char* const DeviceArgument = "ZAŘÍZENÍ";
const char* const DeviceHelp = "sériové zařízení samo, např. /dev/ttyUSB0";
// The embedded newline splits this help onto two lines. The text matches the targets TargetRefused
// rejects even with force: write-protected files, folders, FIFOs and devices.
const char* const ForceHelp = "přepsat existující SOUBOR (jinak odmítnuto); soubor chráněný proti\nzápisu, složka, FIFO ani zařízení se nepřepíše nikdy";

// The first matching rule decides which device "COM n" names. The rules are: the environment
// variable TERRGR_COMn, then a line in ports.conf, then the n-th serial device present, with USB
// and ACM adapters ordered by their names under /dev/serial/by-id/ before board ports. The text
// also names the consoles that are never opened and the dialout group needed for access.
const char* const PortRulesHelp = R"(Porty: „COM n“ označuje (platí první shoda)
  1. zařízení v proměnné prostředí TERRGR_COMn, je-li nastavená a neprázdná;
  2. řádek „COM n = ZAŘÍZENÍ“ souboru s porty $XDG_CONFIG_HOME/terramigraph/ports.conf
     (jinak ~/.config/terramigraph/ports.conf; řádek začínající „#“ je poznámka);
  3. n-té přítomné sériové zařízení: nejdřív adaptéry USB a ACM v pořadí jejich jmen
     v /dev/serial/by-id/, potom sériové porty desky, za kterými je hardware.
Systémová konzole (konzole jádra, /dev/console, /dev/tty, virtuální terminály) se nikdy
neotevře. Otevřít sériové zařízení smí, kdo do něj smí číst a zapisovat, obvykle člen skupiny
dialout: sudo usermod -aG dialout $USER, potom se znovu přihlásit.
)";

// Ends with an empty line, unlike ReadoutOutro.
const char* const ReadoutIntro = R"(Použití: terramigraph-cli readout (--port "COM n" | --device ZAŘÍZENÍ) --out SOUBOR [--force]
Přečte logger a uloží data jako exportní soubor (oddělený tabulátory, řádky končí CR). Průběh
jde na standardní chybový výstup; stav baterie, hlášení poruchy loggeru, cesta k souboru a cesta
k záznamu čtení v deníku čtení ($XDG_DATA_HOME/terramigraph/cteni) na standardní výstup.
Soubor vznikne jen po dokončeném čtení s aspoň jedním zaznamenaným snímačem.

)";

// Repeats the whole-or-nothing write and the stop signals that end a read-out.
const char* const ReadoutOutro = R"(Soubor vznikne celý, nebo vůbec: zapíše se nejdřív vedle a teprve pak dostane své jméno.
Ctrl-C, SIGTERM a SIGHUP zastaví čtení před dalším bajtem a uvolní port.
)";

const char* const SetupIntro = R"(Použití: terramigraph-cli setup (--port "COM n" | --device ZAŘÍZENÍ) --sensors SEZNAM --interval N
                            --start "RRRR-MM-DD HH:MM" [--resolution TEXT]
Zkontroluje nastavení jako okno nastavení, v jeho pořadí a s jeho hlášeními, a pošle ho loggeru
s aktuálním časem počítače.

)";

const char* const SetupOutro = R"(Ctrl-C, SIGTERM a SIGHUP zastaví odesílání před dalším bajtem a uvolní port.
)";

const char* const PortsIntro = R"(Použití: terramigraph-cli ports [--json]
Ukáže „COM 1“ až „COM 4“: zařízení, které každý označuje, odkud to přiřazení je (proměnná
prostředí, soubor s porty a jeho řádek, automaticky) a co o zařízení říká systém, aniž by se
otevřelo: výrobce, výrobek a sériové číslo adaptéru USB, programy, které ho drží otevřené,
chybějící právo a jak ho získat. Potom přítomná sériová zařízení, ke kterým nevede žádné číslo
COM, a každý chybný řádek souboru s porty. Žádné zařízení neotevře. Návratový kód 0.

)";

// 128+n is StatusForSignal's value for the signals that InstallStopSignals handles.
const char* const StopStatusHelp = R"( 128+n  zastaveno signálem n (SIGINT, SIGTERM, SIGHUP) před dalším bajtem;
        port je uvolněn a žádný soubor nezapsán
)";

}  // namespace cli
