/*
 * Supplies the default launch, which starts nothing and reports an error through the completion
 * before the call returns.
 */
#include "platform/x11/X11ApplicationEntries.h"

#include <utility>

namespace nuvek {

void X11ApplicationEntries::openApplication(const std::filesystem::path&, OpenConfiguration,
                                            Workspace::OpenCompletion completion) {
    const Workspace::OpenCompletion done = std::move(completion);
    done(Error{"这个桌面上没有可用的应用启动方式。"});
}

}  // namespace nuvek
