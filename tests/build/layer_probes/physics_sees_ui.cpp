// Physics does not depend on the UI package: this include must not compile.
#include "platform/ui/button.h"
