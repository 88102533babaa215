// The main menu's controller: which panel opens first, the moves between panels, the mode choice,
// the coin and player strips, coins for a rewarded ad and the remove-ads offer.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"

// One panel of the menu. Only the level-selection record uses the two mode sub-panels: each holds
// the level buttons of one mode.
struct PanelInfos {
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::GameObject> animalTransportModePanel;
    engine::Ref<engine::GameObject> cargoModePanel;
};

class MainMenuManager : public engine::Component {
public:
    // The first manager created; never replaced while it lives. A destroyed one tests absent.
    static inline engine::Ref<MainMenuManager> Instance;

    // --- Panels (scene data). All of _allPanels are hidden at start. ---
    std::vector<engine::Ref<engine::GameObject>> _allPanels;
    PanelInfos _mainMenuPanelData;
    PanelInfos _garagePanelData;
    PanelInfos _modeSelectionPanelData;
    PanelInfos _levelSelectionPanelData;
    PanelInfos _weatherSelectionPanelData;
    PanelInfos _exitPanelData;
    PanelInfos _settingsPanelData;
    PanelInfos _profilePanelData;

    // --- Player strip. ---
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _ageGenderText;
    std::vector<engine::Ref<engine::GameObject>> _flags;    // exactly one shown: "Flag"
    std::vector<engine::Ref<engine::GameObject>> _avatars;  // exactly one shown: "Avatar"

    // The UI input object: while it is hidden no element receives touches.
    engine::Ref<engine::GameObject> _eventSystem;
    std::vector<engine::Ref<engine::Text>> _coinsText;       // every one shows "CoinsData"
    std::vector<engine::Ref<engine::Button>> _rewardButtons;  // each offers 1000 coins for a rewarded ad

    // --- Exit panel (rating stars and thanks). ---
    std::vector<engine::Ref<engine::GameObject>> _rateUsExit;  // five stars; first child: the lit image
    engine::Ref<engine::GameObject> _thanks;
    // The app's store page, opened by four or five stars (the menu settings' "storePageUrl").
    std::string _storePageUrl;
    static constexpr double kExitAfterRating = 0.5;  // game seconds from a rating to closing the panel

    // --- Message panels for a rewarded ad that cannot start (the level selection uses them too). ---
    engine::Ref<engine::GameObject> _noInternetPanel;
    engine::Ref<engine::GameObject> _noAdPanel;

    engine::Ref<engine::GameObject> _InGameDebugger;  // the on-screen debug console; may be absent
    engine::Ref<engine::GameObject> _RemoveAdBtn;     // the main menu's remove-ads button
    engine::Ref<engine::GameObject> _removeAdPanel;   // the remove-ads offer

    static constexpr const char* SelectedModeKey = "SelectedMode";
    static constexpr const char* Mode_AnimalTransport = "AnimalTransportMode";
    static constexpr const char* Mode_Cargo = "CargoMode";
    static constexpr const char* Mode_None = "None";

    static constexpr int kRewardCoins = 1000;              // per coin reward button
    static constexpr double kRemoveAdOfferDelay = 3.0;     // seconds of game time after the main menu opens
    static constexpr double kInterstitialStepWait = 2.5;   // seconds of real time after an interstitial starts
    static constexpr int kDebuggerTaps = 3;                // taps that open the debug console

    int clickCount = 0;  // taps toward opening the debug console; for this scene only

    // --- Transitions, bound to the menu's buttons; `p` is the panel the button names. ---
    void MainMenuToOtherPanels(engine::GameObject* p);
    void MainMenuProfileClick(engine::GameObject* p);
    void GarageToOtherPanels(engine::GameObject* p);
    void ModeToOtherPanels(engine::GameObject* p);
    void LevelsToOtherPanels(engine::GameObject* p);
    void WeatherTOOtherPanel(engine::GameObject* p);
    void BackFromModeSelection(engine::GameObject* p);
    void ExitToMain(engine::GameObject* p);
    void SettingsToMain(engine::GameObject* p);

    // --- Mode choice. ---
    void SelectAnimalTransportMode();
    void SelectCargoMode();
    void BackToModeSelection();

    void OnRewardCoins(int rewardAmount);
    // Click sound, then the address in the system browser (scene data).
    void MoreGames(const std::string& url);
    void OpenLink(const std::string& url);
    void QuitGame();
    // Three taps open the console, one tap closes it.
    void ToggleInGameDebugger();

    // Exit panel rating: defined with the rate-us prompts (main_menu_exit.cpp).
    void CheckRateUsExit(int RateIndex);
    void ExitNo();

    // --- Called by other controllers. ---
    void UpdateCoins();           // every coin text shows "CoinsData" (default 0)
    void DisplayingPlayerData();  // the name, "age - M/F", the flag and the avatar
    // Waits 3 s of game time, then offers the remove-ads panel unless the shop's "RemoveAd" item is
    // unlocked, in which case the panel and the remove-ads button are hidden.
    void StartRemoveAdOffer();

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<MainMenuManager> self() { return engine::Ref<MainMenuManager>(this); }
    void Initialise();
    void SetInput(bool on);
    void OpenMode(engine::GameObject* modePanel);
    void RegisterOperations();
    void RegisterExitOperations();  // main_menu_exit.cpp
    static engine::Routine ExitAfterRatingRoutine(engine::Ref<MainMenuManager> self);

    static engine::Routine RemoveAdOfferRoutine(engine::Ref<MainMenuManager> self);
    // The interstitial transitions; each runs at once up to its first wait.
    static engine::Routine GarageToOtherPanelsRoutine(engine::Ref<MainMenuManager> self, engine::Ref<engine::GameObject> p);
    static engine::Routine LevelsToOtherPanelsRoutine(engine::Ref<MainMenuManager> self, engine::Ref<engine::GameObject> p);
    static engine::Routine WeatherToOtherPanelRoutine(engine::Ref<MainMenuManager> self, engine::Ref<engine::GameObject> p);
    static engine::Routine BackToMainRoutine(engine::Ref<MainMenuManager> self, engine::Ref<engine::GameObject> p,
                                             engine::Ref<engine::GameObject> leaving);
};
