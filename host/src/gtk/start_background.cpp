/*
 * Chooses the start colour before the page has loaded and paints it on the layers that can show
 * before the page does: the web view, the GTK window and its underlying surface. The choice rests
 * on the theme in the page's local storage on disk and on the desktop's preference. The window is
 * realised along the way, so this belongs after it is built and before it is shown.
 */
#include "gtk/start_background.h"

#include <glib.h>

#include <memory>

#include "app/start_appearance.h"
#include "platform/local_storage_item.h"

namespace tamiro::gtk {
namespace {

// Gives nothing when the item cannot be read or its bytes do not decode; the choice is then made
// without a stored theme.
std::optional<std::string> storedTheme(const app::AppConfig& config, const std::string& webDataFolder) {
  const auto file = webDataFolder + "/localstorage/" + app::localStorageFileName(config.allowedOrigin);
  const auto value = platform::readLocalStorageItem(file, app::kThemeStorageKey);
  return value ? app::storedAsciiText(*value) : std::nullopt;
}

}  // namespace

bool desktopPrefersDark() {
  gboolean preferDark = FALSE;
  gchar* themeName = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name",
               &themeName, nullptr);
  // `g_object_get` hands over a copy of the string, which has to be freed. A null name counts as
  // not dark.
  const std::unique_ptr<gchar, decltype(&g_free)> name(themeName, &g_free);
  // Dark variants of desktop themes are named "<theme>-dark" or "<theme>:dark".
  const bool darkTheme = name && (g_str_has_suffix(name.get(), "-dark") || g_str_has_suffix(name.get(), ":dark") ||
                                  g_str_has_suffix(name.get(), "-Dark"));
  // Either sign is enough. A theme called "Adwaita-dark" counts even when the preference is off;
  // "Adwaita-darker" does not, as only the end of the name is compared.
  return preferDark != FALSE || darkTheme;
}

void paintStartBackground(GtkWindow* window, WebKitWebView* view, const app::AppConfig& config,
                          const std::string& webDataFolder) {
  const auto theme = storedTheme(config, webDataFolder);
  const auto colour = app::backgroundOf(app::startAppearance(theme, desktopPrefersDark()));
  // GdkRGBA takes fractions: a channel of 51 becomes 51 / 255.0 = 0.2.
  const GdkRGBA rgba{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, 1.0};

  // What WebKit shows until the page's first paint.
  webkit_web_view_set_background_color(view, &rgba);

  // What GTK paints behind the web view.
  const std::unique_ptr<gchar, decltype(&g_free)> css(
      g_strdup_printf("window { background-color: rgb(%d, %d, %d); }", colour.red, colour.green, colour.blue), &g_free);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.get(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The style context keeps its own reference to the provider.
  g_object_unref(provider);

  // What the X server shows the moment the window is mapped, before GTK draws.
  gtk_widget_realize(GTK_WIDGET(window));
  // The window has a GdkWindow to colour only once it is realised. The call is deprecated in GTK
  // 3, hence the silenced warnings.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_set_background_rgba(gtk_widget_get_window(GTK_WIDGET(window)), &rgba);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace tamiro::gtk
