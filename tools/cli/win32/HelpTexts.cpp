// The help texts on Windows: COM numbers as the Device Manager shows them, the port file under
// %APPDATA% and Ctrl+C.

#include "tools/cli/Options.h"

namespace cli {

// On Windows the device argument is itself a port name, so the example and the placeholder are the
// same.
const char* const DeviceExample = "COM7";
const char* const DeviceArgument = "COM7";
const char* const DeviceHelp = "port systému sám, jak ho ukazuje Správce zařízení";
// Names only read-only files and folders; no FIFO or device case appears here.
const char* const ForceHelp = "přepsat existující SOUBOR (jinak odmítnuto); soubor jen pro čtení ani\nsložka se nepřepíše nikdy";

// Rules apply in order and the first match wins: environment variable, ports.conf line (also
// written as COMn = \\.\COM7), the system's own port COMn, and finally the remaining ports by
// number, handed to the free numbers 1 to 4. With one adapter on COM7, no COM1 exists, so "COM 1"
// becomes COM7.
const char* const PortRulesHelp = R"(Porty: „COM n“ označuje (platí první shoda)
  1. zařízení v proměnné prostředí TERRGR_COMn, je-li nastavená a neprázdná;
  2. řádek „COM n = COM7“ souboru s porty %APPDATA%\terramigraph\ports.conf
     (také „COMn = \\.\COM7“; řádek začínající „#“ je poznámka);
  3. port COMn systému, pokud existuje;
  4. jinak ostatní sériové porty systému (čísla nad 4 a ta z 1 až 4, která nepřipadla
     vlastnímu číslu) podle jejich čísla, postupně volným číslům 1 až 4: s jediným
     adaptérem na COM7 je „COM 1“ port COM7.
Číslo COM adaptéru USB ukazuje Správce zařízení v oddílu Porty (COM a LPT), kde ho lze
i změnit. --device COM7 otevře port přímo, bez přiřazení.
)";

// Same text as the POSIX one, apart from the device placeholder and the read-out journal under
// %LOCALAPPDATA%.
const char* const ReadoutIntro = R"(Použití: terramigraph-cli readout (--port "COM n" | --device COM7) --out SOUBOR [--force]
Přečte logger a uloží data jako exportní soubor (oddělený tabulátory, řádky končí CR). Průběh
jde na standardní chybový výstup; stav baterie, hlášení poruchy loggeru, cesta k souboru a cesta
k záznamu čtení v deníku čtení (%LOCALAPPDATA%\terramigraph\cteni) na standardní výstup.
Soubor vznikne jen po dokončeném čtení s aspoň jedním zaznamenaným snímačem.

)";

const char* const ReadoutOutro = R"(Soubor vznikne celý, nebo vůbec: zapíše se nejdřív vedle a teprve pak dostane své jméno.
Ctrl+C zastaví čtení před dalším bajtem a uvolní port.
)";

const char* const SetupIntro = R"(Použití: terramigraph-cli setup (--port "COM n" | --device COM7) --sensors SEZNAM --interval N
                            --start "RRRR-MM-DD HH:MM" [--resolution TEXT]
Zkontroluje nastavení jako okno nastavení, v jeho pořadí a s jeho hlášeními, a pošle ho loggeru
s aktuálním časem počítače.

)";

const char* const SetupOutro = R"(Ctrl+C zastaví odesílání před dalším bajtem a uvolní port.
)";

// Describes the port listing: for each of COM 1 to COM 4 its port, the Device Manager name and
// where the assignment comes from, then the unassigned ports and the bad lines of the ports file.
const char* const PortsIntro = R"(Použití: terramigraph-cli ports [--json]
Ukáže „COM 1“ až „COM 4“: port systému, který každý označuje, se jménem, které mu dává Správce
zařízení, odkud to přiřazení je (proměnná prostředí, soubor s porty a jeho řádek, vlastní číslo
portu, další port systému) a výrobce, výrobek a sériové číslo adaptéru USB, pokud je systém zná.
Potom sériové porty systému, ke kterým nevede žádné číslo COM, a každý chybný řádek souboru
s porty. Žádný port neotevře. Návratový kód 0.

)";

// 130 is 128 plus SIGINT, which is 2, the status StatusForSignal gives for Ctrl+C.
const char* const StopStatusHelp = R"( 130  zastaveno klávesami Ctrl+C před dalším bajtem; port je uvolněn a žádný soubor nezapsán
)";

}  // namespace cli
