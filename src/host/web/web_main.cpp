// vgakiosk in a web page: the kiosk program on the modelled PC, run by the web host.
// The page passes the program's arguments (map, catalogue, adapter) and has put the
// kiosk's files into the current directory.
#include <memory>

#include "app/startup.h"
#include "host/web/web_host.h"
#include "platform/adapter.h"
#include "platform/host.h"
#include "platform/mouse_driver.h"

int main(int argc, char** argv) {
    pc::reset_adapter(true);
    pc::install_mouse_driver(true);
    static const std::unique_ptr<pc::Host> web_host = host::open_web_host();
    pc::attach_host(*web_host);
    vgakiosk_main(argc, argv);
}
