// Toasts: one persistent overlay object, shown and hidden by a real-time routine.
#include "engine/ui/toast.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace engine {

namespace {

// Drawn after every canvas a scene makes.
constexpr int kToastSortingOrder = 30000;

// Hosts the routine that hides the message; stays active so the routine keeps running.
struct ToastHost : Component {
    Ref<GameObject> message;
    Ref<Text> text;
    // The pending hide of the current message, kept so that a newer toast or Hide can cancel it.
    RoutineHandle hiding;
};

Ref<ToastHost>& host() {
    static Ref<ToastHost> h;
    return h;
}

// Without the reference the next Show builds a new host.
[[maybe_unused]] const bool kToastReset = RegisterProcessReset("engine.toast", [] { host().reset(); });

// Builds the objects on first use and returns the same host from then on, for as long as it
// exists.
ToastHost& ensureHost() {
    if (ToastHost* h = host().get()) return *h;
    GameObject& root = GameObject::Create("Toast");
    DontDestroyOnLoad(root);
    root.AddComponent<Canvas>().sortingOrder = kToastSortingOrder;
    ToastHost& h = root.AddComponent<ToastHost>();

    GameObject& message = GameObject::Create("ToastText", &root.transform());
    auto& rect = message.AddComponent<RectTransform>();
    // Equal anchors span nothing, so sizeDelta is the whole size: on the 1280x720 canvas the plate
    // covers x 280 to 1000 and y 60 to 124.
    rect.anchorMin = rect.anchorMax = {0.5f, 0.0f};
    rect.pivot = {0.5f, 0.0f};
    rect.anchoredPosition = {0, 60};  // canvas units above the bottom edge
    rect.sizeDelta = {720, 64};
    message.AddComponent<Image>().color = {0.95f, 0.95f, 0.95f, 0.9f};  // a light plate under dark text
    auto& text = message.AddComponent<Text>();
    text.fontSize = 26;
    text.alignment = TextAnchor::MiddleCenter;
    message.SetActive(false);

    h.message = Ref<GameObject>(message);
    h.text = Ref<Text>(text);
    host() = Ref<ToastHost>(h);
    return h;
}

// Holds a Ref because the host or its message may be destroyed during the wait; both are checked
// afterwards.
Routine hideAfter(Ref<ToastHost> h, double seconds) {
    co_await Wait::Realtime(seconds);
    if (h && h->message) h->message->SetActive(false);
}

}  // namespace

void Toast::Show(const std::string& text, float seconds, Color color) {
    if (!World::Exists()) return Debug::LogError("Toast \"" + text + "\" shown with no engine running");
    // Written as a negation so that NaN is turned away too. A toast already on screen stays as it
    // is.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    if (ToastHost* old = host().get(); old && (!old->message || !old->text)) {  // its parts were destroyed
        Destroy(old->gameObject());
        // Cleared so that ensureHost builds a new host instead of returning the broken one.
        host().reset();
    }
    ToastHost& h = ensureHost();
    // The earlier timer must go first: a 2 second toast replaced after 1.5 seconds would otherwise
    // hide its successor half a second later.
    h.hiding.Stop();
    h.text->text = text;
    h.text->color = color;
    h.message->SetActive(true);
    h.hiding = h.StartRoutine(hideAfter(Ref<ToastHost>(h), seconds));
}

void Toast::Hide() {
    ToastHost* h = host().get();
    if (!h) return;
    h->hiding.Stop();
    if (h->message) h->message->SetActive(false);
}

bool Toast::isShowing() {
    ToastHost* h = host().get();
    // Asks for the state in the hierarchy, so a message under a deactivated root does not count as
    // showing.
    return h && h->message && h->message->activeInHierarchy();
}

std::string Toast::currentText() { return isShowing() ? host()->text->text : std::string(); }

}  // namespace engine
