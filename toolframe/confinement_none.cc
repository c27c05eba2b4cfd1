// Systems other than Linux and Windows: the tools keep their rights, since
// none of the confinements such a system may offer is built here.
#include "platform.h"

namespace toolframe::platform {

void confine_to_standard_streams() {}

}  // namespace toolframe::platform
