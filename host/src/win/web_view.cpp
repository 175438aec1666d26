/*
 * Runs a WebView2 control inside the host window and connects its page to the host. Startup is
 * asynchronous: start requests an environment, onEnvironment then requests a controller, and
 * onController sets up the view and navigates to the start URL. From then on WebView2 events drive
 * the Engine, which answers asset requests in process, routes page calls to the host services and
 * decides which navigations may go ahead. Replies and host events both reach the page through
 * post. The work belongs on the window's thread, whose message loop must run for the callbacks to
 * arrive.
 */
#include "win/web_view.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <atomic>
#include <cstdio>
#include <utility>

#include "WebView2.h"
#include "app/in_process_origin.h"
#include "assets/asset_resolver.h"
#include "bridge/navigation_policy.h"
#include "bridge/page_request.h"
#include "win/bridge_scripts.h"
#include "win/default_handler.h"
#include "win/wide_text.h"

namespace tamiro::win {
namespace {

// Gives the system's text for an HRESULT followed by its code, as in "Access is denied.
// (0x80070005)", or "error 0x..." when the system has no text for it.
std::string describe(HRESULT result) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the function stores a new buffer's address in `text`, hence the cast;
  // LocalFree must release it. IGNORE_INSERTS is needed because no insert arguments are passed.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = text ? narrow(text) : std::string();
  if (text) LocalFree(text);
  // System messages usually end in a line break, which would split the text from the code.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return message.empty() ? std::string("error ") + code : message + " (" + code + ")";
}

// Takes ownership of a string WebView2 allocated: converts it to UTF-8 and frees it, so the caller
// must not touch `text` again. Null gives an empty string.
std::string takeString(wchar_t* text) {
  std::string result = text ? narrow(text) : std::string();
  if (text) CoTaskMemFree(text);
  return result;
}

// A COM object for one WebView2 handler interface, calling `function`.
template <typename Interface, typename... Arguments>
class Handler final : public Interface {
 public:
  // `iid` is kept by reference, so it must name a constant that outlives the handler, like the
  // IID_ constants used here.
  Handler(const IID& iid, std::function<HRESULT(Arguments...)> function) : iid_(iid), function_(std::move(function)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override {
    if (IsEqualIID(requested, IID_IUnknown) || IsEqualIID(requested, iid_)) {
      AddRef();
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied first because `this` is gone after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override { return function_(arguments...); }

 private:
  const IID& iid_;
  std::function<HRESULT(Arguments...)> function_;
  std::atomic<ULONG> references_{1};
};

// The interface and argument types are spelled out at the call, while the callable's type is
// deduced and wrapped in a std::function.
template <typename Interface, typename... Arguments, typename Function>
Interface* handler(const IID& iid, Function function) {
  return new Handler<Interface, Arguments...>(iid, std::function<HRESULT(Arguments...)>(std::move(function)));
}

// Owns one COM reference and releases it at scope end, so early returns need no cleanup. Copying
// is disabled because two owners would release the same reference twice.
template <typename T>
struct Released {
  T* object = nullptr;
  Released() = default;
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  ~Released() {
    if (object) object->Release();
  }
  // For out-parameters. Use it only while empty: a pointer already held would be overwritten
  // without being released.
  T** put() { return &object; }
  T* operator->() const { return object; }
  explicit operator bool() const { return object != nullptr; }
};

// Builds the identifier's WebView2 folder under the user's local application data. An empty result
// means the folder could not be found, and start then passes null so that WebView2 picks its
// default.
std::wstring userDataFolder(const std::string& identifier) {
  wchar_t* localAppData = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &localAppData))) {
    folder = std::wstring(localAppData) + L"\\" + widen(identifier) + L"\\WebView2";
  }
  if (localAppData) CoTaskMemFree(localAppData);
  return folder;
}

}  // namespace

// Holds the state the WebView2 callbacks share. The window, config and services are borrowed and
// must outlive it; the three COM pointers are owned references that stay null until their startup
// step succeeds.
struct WebView::Engine {
  HWND window = nullptr;
  const app::AppConfig* config = nullptr;
  bridge::HostServices* services = nullptr;
  Callbacks callbacks;
  ICoreWebView2Environment* environment = nullptr;
  ICoreWebView2Controller* controller = nullptr;
  ICoreWebView2* view = nullptr;

  ~Engine() {
    // Close shuts the browser view down and has to come while the controller reference is still
    // held.
    if (controller) controller->Close();
    if (view) view->Release();
    if (controller) controller->Release();
    if (environment) environment->Release();
  }

  void failed(const std::string& why) {
    if (callbacks.failed) callbacks.failed(why);
  }

  // Second startup step. Errors go to the `failed` callback and the return value stays S_OK, since
  // start has long returned by then.
  HRESULT onEnvironment(HRESULT result, ICoreWebView2Environment* created) {
    if (FAILED(result) || !created) {
      failed("cannot start the WebView2 runtime: " + describe(result));
      return S_OK;
    }
    environment = created;
    // The argument is only lent for the duration of the callback; keeping it takes a reference of
    // our own.
    environment->AddRef();
    const HRESULT started = environment->CreateCoreWebView2Controller(
        window, handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>(
                    IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                    [this](HRESULT made, ICoreWebView2Controller* created) { return onController(made, created); }));
    if (FAILED(started)) failed("cannot create the web view: " + describe(started));
    return S_OK;
  }

  // Last startup step. Handlers are registered before Navigate so that the first page load already
  // passes through them.
  HRESULT onController(HRESULT result, ICoreWebView2Controller* created) {
    if (FAILED(result) || !created) {
      failed("cannot create the web view: " + describe(result));
      return S_OK;
    }
    controller = created;
    controller->AddRef();
    controller->get_CoreWebView2(&view);
    RECT client{};
    // Resizes that came before the controller existed were dropped by WebView::resize, so the
    // current client area is read here.
    GetClientRect(window, &client);
    controller->put_Bounds(client);

    // Files dragged onto the window stay with the host; the page never sees them.
    Released<ICoreWebView2Controller4> dropping;
    // This interface is a later addition to the controller, so it is asked for at run time and
    // setup goes on without it.
    if (SUCCEEDED(controller->QueryInterface(IID_ICoreWebView2Controller4, reinterpret_cast<void**>(dropping.put())))) {
      dropping->put_AllowExternalDrop(FALSE);
    }

    Released<ICoreWebView2Settings> settings;
    if (SUCCEEDED(view->get_Settings(settings.put())) && settings) {
      settings->put_IsZoomControlEnabled(FALSE);
      settings->put_IsStatusBarEnabled(FALSE);
    }
    view->AddScriptToExecuteOnDocumentCreated(widen(pageBridgeScript(kPageChannel)).c_str(), nullptr);

    const std::wstring filter = widen(kWindowsOrigin) + L"/*";
    view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    EventRegistrationToken token{};
    view->add_WebResourceRequested(
        handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                ICoreWebView2WebResourceRequestedEventArgs*>(
            IID_ICoreWebView2WebResourceRequestedEventHandler,
            [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) { return serveAsset(args); }),
        &token);
    view->add_WebMessageReceived(
        handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>(
            IID_ICoreWebView2WebMessageReceivedEventHandler,
            [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) { return onPageCall(args); }),
        &token);
    view->add_NavigationStarting(
        handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
            IID_ICoreWebView2NavigationStartingEventHandler,
            [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) { return onNavigation(args); }),
        &token);
    view->add_NewWindowRequested(
        handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>(
            IID_ICoreWebView2NewWindowRequestedEventHandler,
            [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
              // Marking the request handled keeps WebView2 from opening a window of its own, even
              // if the address cannot be read.
              args->put_Handled(TRUE);
              wchar_t* uri = nullptr;
              if (SUCCEEDED(args->get_Uri(&uri))) {
                if (auto opened = openWithDefaultHandler(takeString(uri)); !opened) {
                  std::fprintf(stderr, "tamiro: %s\n", opened.error().c_str());
                }
              }
              return S_OK;
            }),
        &token);
    view->Navigate(widen(config->startUrl).c_str());
    return S_OK;
  }

  // The same resolver and headers as on every platform; no policy header.
  HRESULT serveAsset(ICoreWebView2WebResourceRequestedEventArgs* args) {
    Released<ICoreWebView2WebResourceRequest> request;
    wchar_t* uri = nullptr;
    // Returning without setting a response leaves the request to WebView2's normal loading.
    if (FAILED(args->get_Request(request.put())) || FAILED(request->get_Uri(&uri))) return S_OK;
    const std::string address = takeString(uri);
    const std::string origin = kWindowsOrigin;
    if (!app::isWithinOrigin(address, origin)) return S_OK;
    const assets::AssetAnswer answer = assets::resolveAsset(config->assets, address.substr(origin.size()));
    IStream* body = SHCreateMemStream(answer.body.data(), static_cast<UINT>(answer.body.size()));
    const std::wstring headers =
        L"Content-Type: " + widen(answer.contentType) + L"\r\nAccess-Control-Allow-Origin: " + widen(origin);
    Released<ICoreWebView2WebResourceResponse> response;
    environment->CreateWebResourceResponse(body, answer.status, answer.status == 200 ? L"OK" : L"Internal Server Error",
                                           headers.c_str(), response.put());
    // The response holds its own reference to the stream, so ours can go.
    if (body) body->Release();
    if (response) args->put_Response(response.object);
    return S_OK;
  }

  // Handles one call from the page, shaped {"id": 7, "text": "..."}, and posts {"id": 7, "ok":
  // true, "value": ...} or {"id": 7, "ok": false, "error": ...}. The command runs inside this
  // callback, so a slow one holds up the window's thread.
  HRESULT onPageCall(ICoreWebView2WebMessageReceivedEventArgs* args) {
    wchar_t* source = nullptr;
    wchar_t* json = nullptr;
    if (FAILED(args->get_Source(&source)) || FAILED(args->get_WebMessageAsJson(&json))) return S_OK;
    const std::string page = takeString(source);
    const std::string text = takeString(json);
    // Calls are taken only from the program's own page.
    if (!app::isWithinOrigin(page, kWindowsOrigin)) return S_OK;
    // With exceptions off, bad JSON yields a discarded value that fails the is_object test. Such
    // messages are dropped without a reply, as there is no usable id to answer.
    const auto message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object() || !message.contains("id") || !message["id"].is_number_integer() ||
        !message.contains("text") || !message["text"].is_string()) {
      return S_OK;
    }
    const auto request = bridge::decodePageRequest(message["text"].get<std::string>());
    // A request that cannot be decoded still gets an answer, carrying the decoder's error.
    const auto answer =
        request ? bridge::routeCommand(*request, *services) : Result<nlohmann::json>(fail(request.error()));
    nlohmann::json reply{{"id", message["id"]}, {"ok", static_cast<bool>(answer)}};
    if (answer) {
      reply["value"] = *answer;
    } else {
      reply["error"] = answer.error();
    }
    post(reply);
    return S_OK;
  }

  // Lets a navigation through only if the verdict is Proceed and the address may be shown in the
  // main frame. Anything else is cancelled, and only an OpenOutside verdict passes the address to
  // the default handler.
  HRESULT onNavigation(ICoreWebView2NavigationStartingEventArgs* args) {
    wchar_t* uri = nullptr;
    if (FAILED(args->get_Uri(&uri))) return S_OK;
    const std::string address = takeString(uri);
    BOOL userInitiated = FALSE;
    args->get_IsUserInitiated(&userInitiated);
    const bridge::NavigationRequest request{
        bridge::NavigationRequestKind::Navigation,
        userInitiated ? bridge::NavigationCause::LinkClicked : bridge::NavigationCause::Other, address};
    const auto verdict = bridge::decideNavigation(request, kWindowsOrigin);
    if (verdict == bridge::NavigationVerdict::Proceed && bridge::mayShowInMainFrame(address, kWindowsOrigin)) {
      return S_OK;
    }
    args->put_Cancel(TRUE);
    if (verdict == bridge::NavigationVerdict::OpenOutside) {
      if (auto opened = openWithDefaultHandler(address); !opened)
        std::fprintf(stderr, "tamiro: %s\n", opened.error().c_str());
    }
    return S_OK;
  }

  void post(const nlohmann::json& message) {
    // Before the controller is ready there is no page, and the message is dropped, not queued.
    if (!view) return;
    // The default error handler would throw on invalid UTF-8; `replace` substitutes U+FFFD
    // instead.
    const std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    view->PostWebMessageAsJson(widen(text).c_str());
  }
};

Result<std::unique_ptr<WebView>> WebView::start(HWND window, const app::AppConfig& config,
                                                bridge::HostServices& services, Callbacks callbacks) {
  // The constructor is private, so std::make_unique cannot call it.
  std::unique_ptr<WebView> webView(new WebView());
  webView->engine_ = std::make_unique<Engine>();
  Engine& engine = *webView->engine_;
  engine.window = window;
  engine.config = &config;
  engine.services = &services;
  engine.callbacks = std::move(callbacks);
  const std::wstring dataFolder = userDataFolder(config.identifier);
  const HRESULT started = CreateCoreWebView2EnvironmentWithOptions(
      nullptr, dataFolder.empty() ? nullptr : dataFolder.c_str(), nullptr,
      handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>(
          IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
          [&engine](HRESULT result, ICoreWebView2Environment* created) {
            return engine.onEnvironment(result, created);
          }));
  if (FAILED(started)) return fail("cannot start the WebView2 runtime: " + describe(started));
  return webView;
}

// Defined here because unique_ptr needs the complete Engine type to delete it.
WebView::~WebView() = default;

void WebView::resize(RECT client) {
  if (engine_ && engine_->controller) engine_->controller->put_Bounds(client);
}

void WebView::deliver(const std::vector<bridge::EventDelivery>& deliveries, const std::string& event,
                      const nlohmann::json& payload) {
  // Each delivery becomes its own message, with the same event and payload but its own handler and
  // id.
  for (const auto& delivery : deliveries) {
    engine_->post({{"handler", delivery.handler},
                   {"message", {{"event", event}, {"id", delivery.eventId}, {"payload", payload}}}});
  }
}

Result<std::string> installedRuntimeVersion() {
  wchar_t* version = nullptr;
  // A null folder asks for the runtime installed on the machine, not a bundled one.
  const HRESULT result = GetAvailableCoreWebView2BrowserVersionString(nullptr, &version);
  if (FAILED(result) || !version) return fail("no WebView2 runtime is installed: " + describe(result));
  return takeString(version);
}

}  // namespace tamiro::win
