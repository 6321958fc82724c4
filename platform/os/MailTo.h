#pragma once

#include <QUrl>

namespace os {

// Hands a mailto link to the desktop's mail program. False when none takes it: the desktop has no
// program registered for mail links (xdg-open would start and fail unseen), or nothing opens links.
[[nodiscard]] bool openMailTo(const QUrl& mailto);

} // namespace os
