// The page-to-host command bridge: a message handler with replies, registered in an isolated
// script world whose scripts go into the top frame only, plus the main-world helper
// window.qetaHost.invoke. Main thread only; the router must outlive the content manager.
#pragma once

#include <webkit2/webkit2.h>

#include "core/command_router.h"
#include "file_dialogs.h"

namespace qeta::gtk {

inline constexpr char kBridgeWorld[] = "qeta-bridge";
inline constexpr char kBridgeHandler[] = "qeta";

// The file dialog commands go to dialogs (kept in dialogs, which must outlive the manager too);
// every other command to the router.
void install_script_bridge(WebKitUserContentManager* manager, const CommandRouter& router,
                           FileDialogHost& dialogs);

// Lets <audio> and <video> play files of the local origin (see media_from_local_origin.js).
void install_media_shim(WebKitUserContentManager* manager);

}  // namespace qeta::gtk
