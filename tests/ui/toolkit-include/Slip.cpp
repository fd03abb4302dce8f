// Never built: what the include check must catch, a window reaching past the window layer.
#include "platform/window/Forms.h"
#include <QLabel>
