// The help texts on Linux and other POSIX systems: device paths, the port file under
// $XDG_CONFIG_HOME, the dialout group and the stop signals.

#include "tools/cli/Options.h"

namespace cli {

const char* const DeviceExample = "/dev/ttyUSB0";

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

const char* const ReadoutHelp = R"(Použití: terramigraph-cli readout (--port "COM n" | --device ZAŘÍZENÍ) --out SOUBOR [--force]
Přečte logger a uloží data jako exportní soubor (oddělený tabulátory, řádky končí CR). Průběh
jde na standardní chybový výstup; stav baterie, hlášení poruchy loggeru, cesta k souboru a cesta
k záznamu čtení v deníku čtení ($XDG_DATA_HOME/terramigraph/cteni) na standardní výstup.
Soubor vznikne jen po dokončeném čtení s aspoň jedním zaznamenaným čidlem.

  --port TEXT          „COM 1“ až „COM 4“, přiřazené jako v poli portu programu (viz --help)
  --device ZAŘÍZENÍ    sériové zařízení samo, např. /dev/ttyUSB0
  --out SOUBOR         exportní soubor, který se zapíše
  --force              přepsat existující SOUBOR (jinak odmítnuto); soubor chráněný proti
                       zápisu, složka, FIFO ani zařízení se nepřepíše nikdy
  --help               ukáže tento text
Soubor vznikne celý, nebo vůbec: zapíše se nejdřív vedle a teprve pak dostane své jméno.
Ctrl-C, SIGTERM a SIGHUP zastaví čtení před dalším bajtem a uvolní port.
)";

const char* const SetupHelp = R"(Použití: terramigraph-cli setup (--port "COM n" | --device ZAŘÍZENÍ) --sensors SEZNAM --interval N
                            --start "RRRR-MM-DD HH:MM" [--resolution TEXT]
Zkontroluje nastavení jako okno nastavení, v jeho pořadí a s jeho hlášeními, a pošle ho loggeru
s aktuálním časem počítače.

  --port TEXT          „COM 1“ až „COM 4“, přiřazené jako v poli portu programu (viz --help)
  --device ZAŘÍZENÍ    sériové zařízení samo, např. /dev/ttyUSB0
  --sensors SEZNAM     čidla, která se mají zaznamenávat, např. 1,3 (prázdný text: žádné)
  --resolution TEXT    „0,2%“ pro kroky 0,2 %; jakýkoli jiný text znamená 0,1 % (výchozí „0,1%“)
  --interval N         minuty mezi měřeními, 1 až 29999; také $3C, 0x3C (šestnáctkově)
  --start ČAS          první měření, „RRRR-MM-DD HH:MM“, 2001-01-01 až 2030-12-31, nejméně dvě
                       minuty po čase počítače
  --help               ukáže tento text
Ctrl-C, SIGTERM a SIGHUP zastaví odesílání před dalším bajtem a uvolní port.
)";

const char* const PortsHelp = R"(Použití: terramigraph-cli ports [--json]
Ukáže „COM 1“ až „COM 4“: zařízení, které každý označuje, odkud to přiřazení je (proměnná
prostředí, soubor s porty a jeho řádek, automaticky) a co o zařízení říká systém, aniž by se
otevřelo: výrobce, výrobek a sériové číslo adaptéru USB, programy, které ho drží otevřené,
chybějící právo a jak ho získat. Potom přítomná sériová zařízení, ke kterým nevede žádné číslo
COM, a každý chybný řádek souboru s porty. Žádné zařízení neotevře. Návratový kód 0.

  --json   totéž jako jeden objekt JSON
  --help   ukáže tento text
)";

const char* const StopStatusHelp = R"( 128+n  zastaveno signálem n (SIGINT, SIGTERM, SIGHUP) před dalším bajtem;
        port je uvolněn a žádný soubor nezapsán
)";

}  // namespace cli
