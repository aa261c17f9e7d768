/*
 * Chooses the game identifier and test mode, then starts the advertisement service with this
 * object as its listener. Awake triggers the start, the two callbacks only log the outcome, and
 * OnDestroy ends the listening.
 */
#include "economy/AdsInitializer.h"

#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/services/Services.h"

namespace fw {

// ---- Creation

void AdsInitializer::Awake() {
    InitializeAds();
}

void AdsInitializer::OnDestroy() {
    StopListening();
}

// ---- Operations

void AdsInitializer::InitializeAds() {
    const AdSettings build = LoadAdSettings();
    // The build's identifier only fills an empty field, so a scene's value wins, and a repeated
    // call keeps what the first one filled in.
    if (_androidGameId.empty()) _androidGameId = build.androidGameId;
    if (_iOSGameId.empty()) _iOSGameId = build.iOSGameId;
    const bool testMode = _testMode || build.testMode;
    // Each platform other than iPhone, the editor or desktop included, takes the Android
    // identifier.
    _gameId = Application::Platform() == RuntimePlatform::IPhone ? _iOSGameId : _androidGameId;
    Services::Ads().Initialize(_gameId, testMode, this);
}

// ---- Service callbacks

void AdsInitializer::OnInitializationComplete() {
    Log::Write("Ads initialization complete.");
}

void AdsInitializer::OnInitializationFailed(AdError error, const std::string& message) {
    Log::Write(std::string("Ads initialization failed: ") + AdErrorName(error) + " - " + message);
}

// Scenes may set the identifiers like any field; what keeps them private is that no line of the
// log ever holds them.
void AdsInitializer::Describe(Fields<AdsInitializer>& f) {
    f.Field("_androidGameId", &AdsInitializer::_androidGameId)
        .Field("_iOSGameId", &AdsInitializer::_iOSGameId)
        .Field("_testMode", &AdsInitializer::_testMode)
        .Field("_gameId", &AdsInitializer::_gameId)
        .Method("InitializeAds", &AdsInitializer::InitializeAds);
}

}  // namespace fw
