/*
 * Simulates an ad network as a state machine that moves only when pumped. The game's calls
 * validate their input and then just record intent: a due time for a start or load, a queued
 * request for a show, a wanted flag for a banner. `Pump` turns that into results in a fixed order:
 * start-up, due loads, queued shows, the ad on screen, then banners. Loads, and banner creation,
 * are ignored until start-up has completed, which needs a well-formed key set before `Initialize`.
 * Full-screen and rewarded ads share one code path, selected by `Kind`, and one `showing_` slot.
 */
#include "platform/ads/simulated_ad_network.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>

#include "engine/core/debug.h"
#include "platform/device/device.h"

namespace platform {
namespace {

template <typename... Args>
void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
    // The level is tested before the text is built, so a disabled debug level costs no formatting.
    if (engine::Debug::Enabled(spdlog::level::debug))
        engine::Debug::Write(spdlog::level::debug, fmt::format(format, std::forward<Args>(args)...));
}

// Made-up demand sources the simulation says filled an ad.
constexpr std::array<const char*, 5> kNetworkNames = {"Driftwood Exchange", "Quillfeather Media",
                                                      "Tanager Ads", "Orbit Lantern", "Saltmarsh Demand"};

// One row of the advert table; `StartShow` copies its four fields, in this order, into the
// creative of the ad being shown.
struct CreativeSeed {
    const char* title;
    const char* tagline;
    glm::vec4 top;
    glm::vec4 bottom;
};

// Invented products, bold colours: obviously an advert, obviously not a real one.
const std::array<CreativeSeed, 4> kCreatives = {{
    {"MOONBERRY TEA",
     "Brewed for dreamers. Sip the night sky.",
     {0.42f, 0.20f, 0.78f, 1.0f},
     {0.95f, 0.36f, 0.56f, 1.0f}},
    {"GRAVITY SOCKS",
     "Defy the laundry. Float through your day.",
     {0.05f, 0.55f, 0.85f, 1.0f},
     {0.20f, 0.85f, 0.65f, 1.0f}},
    {"SNACK PLANET",
     "A whole galaxy of crunch in every bag.",
     {0.98f, 0.55f, 0.12f, 1.0f},
     {0.93f, 0.20f, 0.28f, 1.0f}},
    {"PUDDLE JUMPERS",
     "Boots that love rainy Mondays.",
     {0.10f, 0.30f, 0.62f, 1.0f},
     {0.25f, 0.72f, 0.95f, 1.0f}},
}};

constexpr const char* kBannerHeadlines[] = {"Gravity Socks - defy the laundry",
                                            "Moonberry Tea - sip the night sky",
                                            "Snack Planet - a galaxy of crunch"};

// Checks form only: exactly 86 characters from the allowed set. The ranges are spelled out so that
// the result does not depend on the locale, and an empty key fails on its length.
bool IsSdkKeyForm(std::string_view text) {
    return text.size() == 86 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

// By value: a handler may replace the handlers (and so this one) while it runs.
template <class Handler, class... Args>
void Call(Handler handler, Args&&... args) {
    if (handler) handler(std::forward<Args>(args)...);
}

const char* KindName(bool rewarded) {
    return rewarded ? "rewarded" : "interstitial";
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(AdSettings settings, const Device& device, uint32_t seed,
                                       AdPresenter* presenter)
    : settings_(std::move(settings)), device_(device), presenter_(presenter), random_(seed) {}

// Takes down whatever the presenter still displays, since it outlives this object. No handler is
// called, so an ad cut off here reports neither a reward nor that it was hidden.
SimulatedAdNetwork::~SimulatedAdNetwork() {
    if (presenter_ == nullptr) return;
    if (showing_) presenter_->HideFullScreen();
    for (auto& [unit, banner] : banners_) {
        if (banner.presented) presenter_->HideBanner(unit);
    }
}

// Dividing by 2^32 keeps the result below 1: a raw 2147483648 gives 0.5, and the largest output,
// 4294967295, gives just under 1. With the strict `<` in `Chance`, a rate of 1 therefore always
// succeeds and a rate of 0 never does, though both still use up a number.
double SimulatedAdNetwork::Uniform01() {
    return static_cast<double>(random_()) * (1.0 / 4294967296.0);
}

const AdUnitBehaviour& SimulatedAdNetwork::BehaviourOf(Kind kind) const {
    return kind == Kind::kRewarded ? settings_.rewarded : settings_.interstitial;
}

const FullScreenAdHandlers& SimulatedAdNetwork::HandlersOf(Kind kind) const {
    return kind == Kind::kRewarded ? rewardedHandlers_ : interstitialHandlers_;
}

std::map<std::string, SimulatedAdNetwork::FullScreenUnit, std::less<>>& SimulatedAdNetwork::UnitsOf(
    Kind kind) {
    return kind == Kind::kRewarded ? rewardeds_ : interstitials_;
}

const std::map<std::string, SimulatedAdNetwork::FullScreenUnit, std::less<>>& SimulatedAdNetwork::UnitsOf(
    Kind kind) const {
    return kind == Kind::kRewarded ? rewardeds_ : interstitials_;
}

// ---- start ----

void SimulatedAdNetwork::SetSdkKey(std::string_view key) {
    // Only the verdict on the key is stored, not the key. The latest call counts, so a malformed
    // key after a good one makes a later `Initialize` refuse.
    keySet_ = true;
    keyValid_ = IsSdkKeyForm(key);
    // The key is a secret: only what is wrong with it is told.
    if (key.empty()) {
        engine::Debug::LogError("ads: the SDK key is empty; the network will not start");
    } else if (!keyValid_) {
        engine::Debug::LogError(
            "ads: the SDK key is malformed (it must be 86 letters, digits, '-' or '_'); the network will not "
            "start");
    }
}

void SimulatedAdNetwork::Initialize(std::function<void()> onStarted) {
    // Stored before any check, so the newest callback replaces an earlier one that has not run
    // yet, even when this call goes no further.
    onStarted_ = std::move(onStarted);
    if (!keyValid_) {
        // A bad key was already reported when it was set.
        if (!keySet_)
            engine::Debug::LogError("ads: Initialize before an SDK key was set; the network will not start");
        return;
    }
    if (initialized_) {
        // Already up: the new callback still hears so, from the next pump.
        startDue_ = now_;
        return;
    }
    // Start-up is already under way: the callback was replaced above, but the original due time
    // stands, so repeated calls cannot postpone the start.
    if (initializeRequested_) return;
    initializeRequested_ = true;
    // Before the first pump `now_` is 0, so this is a bare delay, which `Pump` later moves onto
    // the real clock.
    startDue_ = now_ + settings_.startSeconds;
    LogDebug("ads: starting, up in {} s", settings_.startSeconds);
}

// ---- full-screen ads ----

void SimulatedAdNetwork::SetInterstitialHandlers(FullScreenAdHandlers handlers) {
    interstitialHandlers_ = std::move(handlers);
}

void SimulatedAdNetwork::SetRewardedHandlers(FullScreenAdHandlers handlers) {
    rewardedHandlers_ = std::move(handlers);
}

void SimulatedAdNetwork::LoadInterstitial(const std::string& unit) {
    Load(Kind::kInterstitial, unit);
}

void SimulatedAdNetwork::LoadRewardedAd(const std::string& unit) {
    Load(Kind::kRewarded, unit);
}

bool SimulatedAdNetwork::IsInterstitialReady(const std::string& unit) const {
    return IsReady(Kind::kInterstitial, unit);
}

bool SimulatedAdNetwork::IsRewardedAdReady(const std::string& unit) const {
    return IsReady(Kind::kRewarded, unit);
}

void SimulatedAdNetwork::ShowInterstitial(const std::string& unit) {
    Show(Kind::kInterstitial, unit);
}

void SimulatedAdNetwork::ShowRewardedAd(const std::string& unit) {
    Show(Kind::kRewarded, unit);
}

bool SimulatedAdNetwork::IsReady(Kind kind, const std::string& unit) const {
    const auto& units = UnitsOf(kind);
    const auto found = units.find(unit);
    // A unit that was never loaded has no entry and counts as not ready; the lookup does not
    // create one.
    return found != units.end() && found->second.state == LoadState::kReady;
}

void SimulatedAdNetwork::Load(Kind kind, const std::string& unit) {
    const bool rewarded = kind == Kind::kRewarded;
    if (unit.empty()) {
        engine::Debug::LogError("ads: load of a {} ad without an ad unit; ignored", KindName(rewarded));
        return;
    }
    if (!initialized_) {
        LogDebug("ads: {} load before the network started; ignored", KindName(rewarded));
        return;
    }
    // Creates an idle entry on the unit's first load. Later loads reuse it, and one unit holds at
    // most one ad, loading or ready.
    FullScreenUnit& state = UnitsOf(kind)[unit];
    if (state.state != LoadState::kIdle) {
        LogDebug("ads: {} load while one is {}; nothing more to do", KindName(rewarded),
                 state.state == LoadState::kLoading ? "loading" : "ready");
        return;
    }
    state.state = LoadState::kLoading;
    // Reachability and fill are decided when this time arrives, not now, so a connection lost in
    // between fails the load.
    state.loadDue = now_ + BehaviourOf(kind).loadLatencySeconds;
    // A number shared by the three kinds of ad. It breaks ties between loads due at the same time
    // and lets the resolver recognise which load an entry belongs to.
    state.loadOrder = ++loadOrder_;
}

void SimulatedAdNetwork::Show(Kind kind, const std::string& unit) {
    // Readiness is captured now but the ad is not consumed. If a show is asked for while the ad is
    // still loading, it fails even when the load completes in the next pump, because loads resolve
    // before shows.
    showRequests_.push_back({kind, unit, IsReady(kind, unit)});
}

// ---- banners ----

void SimulatedAdNetwork::SetBannerHandlers(BannerAdHandlers handlers) {
    bannerHandlers_ = std::move(handlers);
}

void SimulatedAdNetwork::CreateBanner(const std::string& unit, BannerPosition position) {
    if (unit.empty()) {
        engine::Debug::LogError("ads: CreateBanner without an ad unit; ignored");
        return;
    }
    if (!initialized_) {
        LogDebug("ads: banner created before the network started; ignored");
        return;
    }
    // Creates the entry if the unit is new, so `banners_.size()` below is at least 1.
    Banner& banner = banners_[unit];
    // A fresh banner: the earlier one's strip goes, and with it its settings.
    if (banner.presented && presenter_ != nullptr) presenter_->HideBanner(unit);
    banner = Banner{};
    banner.position = position;
    banner.view.position = position;
    // The first banner finds a size of 1 and gets the second headline; a third unit gives 3 % 3 =
    // 0, the first headline. Recreating a unit does not change the size.
    banner.view.headline = kBannerHeadlines[banners_.size() % std::size(kBannerHeadlines)];
    banner.state = LoadState::kLoading;
    banner.loadDue = now_ + settings_.banner.loadLatencySeconds;
    banner.loadOrder = ++loadOrder_;
}

// Shared lookup for the banner setters. It returns null for an unknown unit, and `operation`
// serves only to name the caller in the log. The pointer refers into `banners_`, so use it at once
// and do not keep it.
SimulatedAdNetwork::Banner* SimulatedAdNetwork::FindBanner(const std::string& unit, const char* operation) {
    const auto found = banners_.find(unit);
    if (found == banners_.end()) {
        LogDebug("ads: {} for a banner that was not created; ignored", operation);
        return nullptr;
    }
    return &found->second;
}

void SimulatedAdNetwork::SetBannerExtraParameter(const std::string& unit, std::string_view key,
                                                 std::string_view value) {
    if (Banner* banner = FindBanner(unit, "SetBannerExtraParameter")) {
        banner->view.extra.insert_or_assign(std::string(key), std::string(value));
        // Asks `PresentBanners` to send the view again. A change made while the banner is hidden
        // waits there until it is shown.
        banner->dirty = true;
    }
}

void SimulatedAdNetwork::SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) {
    if (Banner* banner = FindBanner(unit, "SetBannerBackgroundColor")) {
        banner->view.background = color;
        banner->dirty = true;
    }
}

void SimulatedAdNetwork::SetBannerWidth(const std::string& unit, float pixels) {
    // Written as a negated comparison because NaN fails `>= 0`, so it is rejected together with
    // negative widths; `isfinite` then catches infinity.
    if (!(pixels >= 0.0f) || !std::isfinite(pixels)) {
        engine::Debug::LogError("ads: SetBannerWidth needs a width of 0 or more pixels; ignored");
        return;
    }
    if (Banner* banner = FindBanner(unit, "SetBannerWidth")) {
        banner->view.widthPixels = pixels;
        banner->dirty = true;
    }
}

void SimulatedAdNetwork::ShowBanner(const std::string& unit) {
    // Only the wish is recorded, so this may come before the load ends: the banner then appears in
    // the pump that loads it.
    if (Banner* banner = FindBanner(unit, "ShowBanner")) banner->wantShown = true;
}

void SimulatedAdNetwork::HideBanner(const std::string& unit) {
    if (Banner* banner = FindBanner(unit, "HideBanner")) banner->wantShown = false;
}

bool SimulatedAdNetwork::IsBannerShown(const std::string& unit) const {
    const auto found = banners_.find(unit);
    // Independent of the presenter, so the answer is meaningful in a headless run too.
    return found != banners_.end() && found->second.loaded && found->second.wantShown;
}

// ---- the pump ----

void SimulatedAdNetwork::ShiftPendingTimes(double offset) {
    // Adds the same offset to the pending times, which preserves the delays: a start due at 0.5
    // becomes 100.5 when the first pump arrives at 100.
    if (startDue_) *startDue_ += offset;
    for (auto* units : {&interstitials_, &rewardeds_}) {
        for (auto& [unit, state] : *units) state.loadDue += offset;
    }
    for (auto& [unit, banner] : banners_) banner.loadDue += offset;
}

// The order of the steps matters. A load that completes can be shown in the same pump, since
// `onAdLoaded` may queue a show before `StartShows` runs. A show asked for from `onAdHidden` comes
// too late for that step and waits for the next pump.
void SimulatedAdNetwork::Pump(const PumpContext& context) {
    if (!clockKnown_) {
        // Calls made before the first pump were timed from 0; they start now.
        ShiftPendingTimes(context.unscaledTime - now_);
        clockKnown_ = true;
    }
    now_ = context.unscaledTime;

    if (startDue_ && now_ >= *startDue_) {
        // Cleared before the callback runs: an `Initialize` made from inside it sets a new due
        // time, which must survive for the next pump.
        startDue_.reset();
        if (!initialized_) engine::Debug::Log("ads: simulated ad network started");
        // Set ahead of the callback so that loads and banners requested from it are accepted.
        initialized_ = true;
        // Moved out first: the callback may call Initialize again.
        if (auto started = std::exchange(onStarted_, nullptr)) started();
    }
    ResolveLoads();
    StartShows();
    AdvanceShowing();
    PresentBanners();
}

void SimulatedAdNetwork::ResolveLoads() {
    // Everything due now, oldest first across the kinds; handlers may start new loads, which wait for a
    // later pump.
    struct Due {
        double due;
        uint64_t order;
        int kind;  // 0 interstitial, 1 rewarded, 2 banner
        std::string unit;
    };
    // Collected in full before anything is resolved, because handlers may add entries to the maps
    // being walked. Units are copied as strings for the same reason.
    std::vector<Due> due;
    for (const Kind kind : {Kind::kInterstitial, Kind::kRewarded}) {
        for (const auto& [unit, state] : UnitsOf(kind)) {
            if (state.state == LoadState::kLoading && now_ >= state.loadDue)
                due.push_back({state.loadDue, state.loadOrder, kind == Kind::kRewarded ? 1 : 0, unit});
        }
    }
    for (const auto& [unit, banner] : banners_) {
        if (banner.state == LoadState::kLoading && now_ >= banner.loadDue)
            due.push_back({banner.loadDue, banner.loadOrder, 2, unit});
    }
    // Sorted by due time, then by request number: if a banner (order 1) and an interstitial (order
    // 2) are both due at 3.0, the banner goes first although it was collected last. This fixes the
    // order in which random numbers are drawn.
    std::sort(due.begin(), due.end(),
              [](const Due& a, const Due& b) { return std::tie(a.due, a.order) < std::tie(b.due, b.order); });
    for (const Due& item : due) {
        if (item.kind == 2) {
            ResolveBannerLoad(item.unit, item.order);
        } else {
            ResolveFullScreenLoad(item.kind == 1 ? Kind::kRewarded : Kind::kInterstitial, item.unit,
                                  item.order);
        }
    }
}

// Draws exactly two numbers, network first and then revenue; changing their number or order
// changes what a seed replays. With both at 0.5 and the default range, the index is 2 (0.5 * 5 =
// 2.5, cut down) and the revenue is 0.001 + 0.5 * 0.019 = 0.0105.
AdInfo SimulatedAdNetwork::Fill(const std::string& unit, const AdUnitBehaviour& behaviour) {
    AdInfo info;
    info.adUnitIdentifier = unit;
    const double pick = Uniform01();
    info.networkName = kNetworkNames[static_cast<size_t>(pick * kNetworkNames.size()) % kNetworkNames.size()];
    info.revenue = behaviour.revenueMin + Uniform01() * (behaviour.revenueMax - behaviour.revenueMin);
    return info;
}

void SimulatedAdNetwork::ResolveFullScreenLoad(Kind kind, const std::string& unit, uint64_t order) {
    auto& units = UnitsOf(kind);
    const auto found = units.find(unit);
    // Handlers run earlier in this pass may have changed the unit, so it is looked up afresh and
    // must still be waiting on this very load.
    if (found == units.end() || found->second.state != LoadState::kLoading ||
        found->second.loadOrder != order)
        return;
    FullScreenUnit& state = found->second;
    const FullScreenAdHandlers& handlers = HandlersOf(kind);
    if (!device_.IsNetworkReachable()) {
        // Back to idle before the handler runs, so that a retry made from it is accepted. No
        // random number is drawn on this path.
        state.state = LoadState::kIdle;
        LogDebug("ads: {} load failed: no network", KindName(kind == Kind::kRewarded));
        Call(handlers.onAdLoadFailed, unit, AdError{kNoNetwork, "no network"});
        return;
    }
    const AdUnitBehaviour& behaviour = BehaviourOf(kind);
    if (!Chance(behaviour.fillRate)) {
        state.state = LoadState::kIdle;
        LogDebug("ads: {} load failed: no fill", KindName(kind == Kind::kRewarded));
        Call(handlers.onAdLoadFailed, unit, AdError{kNoFill, "no fill"});
        return;
    }
    // Ready before `onAdLoaded` is called, so the handler sees the ad as ready and may ask to show
    // it.
    state.state = LoadState::kReady;
    state.info = Fill(unit, behaviour);
    LogDebug("ads: {} ad loaded", KindName(kind == Kind::kRewarded));
    // A copy: the handler may load or show and so touch the map.
    const AdInfo info = state.info;
    Call(handlers.onAdLoaded, unit, info);
}

void SimulatedAdNetwork::ResolveBannerLoad(const std::string& unit, uint64_t order) {
    const auto found = banners_.find(unit);
    // The order check matters when a handler has recreated the banner during this pass: the entry
    // is loading again, but under a newer number, and the old result is dropped.
    if (found == banners_.end() || found->second.state != LoadState::kLoading ||
        found->second.loadOrder != order)
        return;
    Banner& banner = found->second;
    // Banners return to idle on success as well as failure, since `loaded` carries the outcome.
    // After a failure only another `CreateBanner` starts a new load.
    banner.state = LoadState::kIdle;
    if (!device_.IsNetworkReachable()) {
        LogDebug("ads: banner load failed: no network");
        Call(bannerHandlers_.onAdLoadFailed, unit, AdError{kNoNetwork, "no network"});
        return;
    }
    if (!Chance(settings_.banner.fillRate)) {
        LogDebug("ads: banner load failed: no fill");
        Call(bannerHandlers_.onAdLoadFailed, unit, AdError{kNoFill, "no fill"});
        return;
    }
    banner.loaded = true;
    banner.dirty = true;
    const AdInfo info = Fill(unit, settings_.banner);
    LogDebug("ads: banner loaded");
    Call(bannerHandlers_.onAdLoaded, unit, info);
    // Revenue is reported once, at load, whether or not the game has asked to show the banner.
    Call(bannerHandlers_.onAdRevenuePaid, unit, info);
}

void SimulatedAdNetwork::StartShows() {
    // Taken out first: a handler may ask for another show, which waits for the next pump.
    const std::vector<ShowRequest> requests = std::exchange(showRequests_, {});
    for (const ShowRequest& request : requests) StartShow(request);
}

void SimulatedAdNetwork::StartShow(const ShowRequest& request) {
    const bool rewarded = request.kind == Kind::kRewarded;
    const FullScreenAdHandlers& handlers = HandlersOf(request.kind);
    auto& units = UnitsOf(request.kind);
    const auto found = units.find(request.unit);
    // Both checks are needed. Two shows queued for one ready ad each recorded it as ready, but the
    // first uses it up, so the second finds the unit idle and fails here.
    if (!request.wasReady || found == units.end() || found->second.state != LoadState::kReady) {
        LogDebug("ads: {} show failed: not ready", KindName(rewarded));
        Call(handlers.onAdDisplayFailed, request.unit, AdError{kNotReady, "not ready"},
             AdInfo{request.unit, "", 0.0});
        return;
    }
    // The refused ad is not consumed: its unit stays ready and can be shown once the current ad
    // has closed.
    if (showing_) {
        LogDebug("ads: {} show failed: another ad is showing", KindName(rewarded));
        Call(handlers.onAdDisplayFailed, request.unit, AdError{kAlreadyShowing, "another ad is showing"},
             found->second.info);
        return;
    }
    // Shown or failed, the ad is used up: the game loads the next one either way.
    const AdInfo info = found->second.info;
    found->second.state = LoadState::kIdle;
    if (Chance(BehaviourOf(request.kind).showFailureRate)) {
        LogDebug("ads: {} show failed", KindName(rewarded));
        Call(handlers.onAdDisplayFailed, request.unit, AdError{kShowFailed, "show failed"}, info);
        return;
    }
    Showing showing{request.kind, request.unit, info, {}, now_, false, false};
    // Creatives rotate in table order with each ad displayed: the first four use rows 0 to 3 and
    // the fifth starts again at row 0. Failed shows do not advance the counter.
    const CreativeSeed& seed = kCreatives[impressions_++ % kCreatives.size()];
    showing.creative = {seed.title, seed.tagline, seed.top, seed.bottom};
    // Decided at display time, and only for a headless rewarded ad; with a presenter the player
    // decides. A number is drawn here even at a rate of 0.
    if (rewarded && presenter_ == nullptr) showing.closesEarly = Chance(settings_.rewardedEarlyCloseRate);
    // Filled before the handlers are called, so `IsShowingAd()` is already true inside
    // `onAdDisplayed`.
    showing_ = std::move(showing);
    PresentShowing();
    LogDebug("ads: {} ad displayed", KindName(rewarded));
    Call(handlers.onAdDisplayed, request.unit, info);
    Call(handlers.onAdRevenuePaid, request.unit, info);
}

void SimulatedAdNetwork::PresentShowing() {
    if (presenter_ == nullptr || !showing_) return;
    const double left = std::max(0.0, settings_.watchSeconds - (now_ - showing_->since));
    FullScreenAdView view;
    view.rewarded = showing_->kind == Kind::kRewarded;
    view.creative = showing_->creative;
    // Rounded up, so the countdown reaches 0 only when the watch time is over: with 5 s to watch
    // and 1.2 s elapsed, 3.8 s remain and 4 is shown.
    view.secondsLeft = static_cast<int>(std::ceil(left));
    // A rewarded ad can be closed at any time, at the cost of the reward; an interstitial only
    // after its watch time.
    view.closable = view.rewarded || left <= 0.0;
    view.rewardEarned = showing_->rewardPaid;
    presenter_->ShowFullScreen(view);
}

// Moves the current ad on by one pump. Headless, time alone ends it; with a presenter, the
// player's taps are handled first, then the reward, then the view is refreshed.
void SimulatedAdNetwork::AdvanceShowing() {
    if (!showing_) {
        // Taps that raced the ad's end mean nothing now.
        if (presenter_ != nullptr) presenter_->TakeTaps();
        return;
    }
    const bool rewarded = showing_->kind == Kind::kRewarded;
    const FullScreenAdHandlers& handlers = HandlersOf(showing_->kind);
    const double elapsed = now_ - showing_->since;
    const bool watched = elapsed >= settings_.watchSeconds;

    if (presenter_ == nullptr) {
        if (rewarded && showing_->closesEarly) {
            // With the default 5 s watch time, this closes the ad at the first pump 2.5 s or more
            // after its display.
            if (elapsed >= settings_.watchSeconds / 2.0) {
                LogDebug("ads: rewarded ad closed early, no reward");
                Hide();
            }
            return;
        }
        if (!watched) return;
        if (rewarded) {
            // Payment comes before `Hide`, so the game hears of the reward before it hears that
            // the ad is hidden.
            showing_->rewardPaid = true;
            const Showing shown = *showing_;
            Call(handlers.onAdReceivedReward, shown.unit, shown.info);
            // Drawn only when asked for, so that every other run keeps its sequence of chances.
            const double twice = settings_.rewardedDoubleRewardRate;
            if (twice > 0.0 && Chance(twice)) Call(handlers.onAdReceivedReward, shown.unit, shown.info);
        }
        Hide();
        return;
    }

    // The taps were made on what the last pump showed, so they are judged before the clock moves on.
    for (const AdTap tap : presenter_->TakeTaps()) {
        // A close tap ends the ad, so taps left in the batch have nothing to act on.
        if (!showing_) break;
        const Showing shown = *showing_;
        if (tap == AdTap::kBody) {
            Call(handlers.onAdClicked, shown.unit, shown.info);
        } else if (rewarded || watched) {
            // `rewardPaid` still reflects the last pump: if that was at 4.9 s and this one is at
            // 5.1 s, a close tap in between ends the ad without a reward.
            if (rewarded && !shown.rewardPaid) LogDebug("ads: rewarded ad closed early, no reward");
            Hide();
        }
    }
    if (!showing_) return;
    // The ad stays open after paying until the player closes it, so the flag is what keeps later
    // pumps from paying again.
    if (rewarded && watched && !showing_->rewardPaid) {
        showing_->rewardPaid = true;
        const Showing shown = *showing_;
        Call(handlers.onAdReceivedReward, shown.unit, shown.info);
    }
    // Sent on each pump while the ad is up, to keep the countdown current; coming after the
    // payment, it shows the reward as earned at once.
    PresentShowing();
}

void SimulatedAdNetwork::Hide() {
    if (!showing_) return;
    // Moved out first, because the slot is emptied before the handler runs and the handler still
    // needs the unit and its details. Inside `onAdHidden`, `IsShowingAd()` is already false.
    const Showing shown = std::move(*showing_);
    showing_.reset();
    if (presenter_ != nullptr) presenter_->HideFullScreen();
    Call(HandlersOf(shown.kind).onAdHidden, shown.unit, shown.info);
}

// Brings the presenter in line with what the game wants, calling it only on a change: a banner
// newly wanted or altered is sent, and one no longer wanted is taken down. One hidden and shown
// again between two pumps causes no call.
void SimulatedAdNetwork::PresentBanners() {
    if (presenter_ == nullptr) return;
    for (auto& [unit, banner] : banners_) {
        const bool wanted = banner.loaded && banner.wantShown;
        if (wanted && (!banner.presented || banner.dirty)) {
            presenter_->ShowBanner(unit, banner.view);
            banner.presented = true;
            banner.dirty = false;
        } else if (!wanted && banner.presented) {
            presenter_->HideBanner(unit);
            banner.presented = false;
        }
    }
}

}  // namespace platform
