#pragma once
#include <functional>

namespace engine {

/// The social platform's SDK as the phone offers it (initialisation and app activation). Phone
/// builds install their own bridge; the desktop default only counts the calls and sends nothing.
class FacebookBridge {
public:
    virtual ~FacebookBridge() = default;
    /// True once the SDK has been initialised.
    virtual bool IsInitialized() const { return _initialized; }
    /// Initialises the SDK; onInitComplete runs when it is done (at once on desktop).
    virtual void Init(std::function<void()> onInitComplete);
    /// Tells the SDK the app came to the front.
    virtual void ActivateApp() { ++_activations; }

    /// How often the desktop bridge was asked to initialise and to activate.
    int InitCalls() const { return _initCalls; }
    int Activations() const { return _activations; }

protected:
    bool _initialized = false;
    int _initCalls = 0;
    int _activations = 0;
};

/// The bridge in use: the installed one, else the desktop default.
FacebookBridge& Facebook();
/// Installs a bridge (the caller keeps ownership); null goes back to a fresh desktop default.
void SetFacebook(FacebookBridge* bridge);

}  // namespace engine
