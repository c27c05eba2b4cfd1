// Systems other than Linux and Windows: the tools keep their rights, since
// none of the confinements such a system may offer is built here.
#include "platform.h"

namespace toolframe::platform {

bool confine_to_standard_streams() { return true; }

}  // namespace toolframe::platform
