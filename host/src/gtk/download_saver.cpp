/*
 * Follows each download of a web context from its start and reports how it ended. The start
 * attaches a Transfer to the download object; the destination step then picks a safe name and
 * claims a file for it. After that either the failure handler removes the file and reports why, or
 * the finish handler reports the saved name. The transfers share one Saver, which holds the
 * allowed origin and the report callback.
 */
#include "gtk/download_saver.h"

#include <glib/gstdio.h>

#include <memory>

#include "downloads/download_name.h"
#include "platform/download_folder.h"

namespace tamiro::gtk {
namespace {

struct Saver {
  std::string allowedOrigin;
  std::function<void(const downloads::DownloadOutcome&)> report;
};

// One download, from its start to its end; owned by the download object.
struct Transfer {
  // Borrowed: the signal connection made in `saveDownloads` owns it.
  const Saver* saver;
  std::string name;
  std::string path;     // the file claimed for it, once there is one
  std::string refusal;  // why the host stopped it, when it did
  bool failed = false;
};

gboolean decideDestination(WebKitDownload* download, const gchar* suggested, gpointer data) {
  auto* transfer = static_cast<Transfer*>(data);
  transfer->name = downloads::safeDownloadName(suggested ? suggested : "");
  auto claimed = platform::claimFreeFile(platform::userDownloadFolder(), transfer->name);
  if (!claimed) {
    // The reason is stored before the cancel, because cancelling leads to `failed`, which would
    // otherwise report WebKit's own message instead.
    transfer->refusal = claimed.error();
    webkit_download_cancel(download);
    return TRUE;
  }
  transfer->path = *claimed;
  std::unique_ptr<gchar, decltype(&g_free)> uri(g_filename_to_uri(transfer->path.c_str(), nullptr, nullptr), &g_free);
  // The empty file claimed above is this download's own to write.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void failed(WebKitDownload*, GError* error, gpointer data) {
  auto* transfer = static_cast<Transfer*>(data);
  transfer->failed = true;
  // An empty path means that no file was claimed, so there is nothing to remove.
  if (!transfer->path.empty()) g_remove(transfer->path.c_str());
  const std::string why = transfer->refusal.empty() ? std::string(error->message) : transfer->refusal;
  g_printerr("tamiro: the download of \"%s\" failed: %s\n", transfer->name.c_str(), why.c_str());
  transfer->saver->report({transfer->name, std::nullopt, why});
}

void finished(WebKitDownload*, gpointer data) {
  const auto* transfer = static_cast<const Transfer*>(data);
  // WebKit emits "finished" after "failed" as well; without this check a failed download would be
  // reported a second time, as saved.
  if (transfer->failed) return;
  // The claimed file may be numbered and so differ from the safe name; the outcome carries both.
  std::unique_ptr<gchar, decltype(&g_free)> savedAs(g_path_get_basename(transfer->path.c_str()), &g_free);
  transfer->saver->report({transfer->name, std::string(savedAs.get()), std::nullopt});
}

void started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* transfer = new Transfer{static_cast<const Saver*>(data), {}, {}, {}};
  // The download frees the transfer when it goes away itself, so the handlers' data pointer stays
  // valid while the download can still emit signals.
  g_object_set_data_full(G_OBJECT(download), "tamiro-transfer", transfer,
                         [](gpointer owned) { delete static_cast<Transfer*>(owned); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), transfer);
  g_signal_connect(download, "failed", G_CALLBACK(failed), transfer);
  g_signal_connect(download, "finished", G_CALLBACK(finished), transfer);

  const gchar* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  if (!downloads::isOwnDownload(uri ? uri : "", transfer->saver->allowedOrigin)) {
    // The handlers are already connected here, so the cancel reaches `failed` and is reported with
    // this reason. No name has been chosen yet at this point, so the reported one may be empty.
    transfer->refusal = "only the program's own page may download files";
    webkit_download_cancel(download);
  }
}

}  // namespace

void saveDownloads(WebKitWebContext* context, std::string allowedOrigin,
                   std::function<void(const downloads::DownloadOutcome&)> report) {
  // Lives as long as the context, which lives as long as the program.
  auto* saver = new Saver{std::move(allowedOrigin), std::move(report)};
  g_signal_connect_data(
      context, "download-started", G_CALLBACK(started), saver,
      [](gpointer owned, GClosure*) { delete static_cast<Saver*>(owned); }, GConnectFlags{});
}

}  // namespace tamiro::gtk
