// A small world for the remote-configuration handler tests: the service under control and a handler.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "game/services/firebase_remote_config_handler.h"
#include "sdk/firebase/remote_config/remote_config.h"
#include "tests/support/engine_fixture.h"

inline remoteData Record(std::string key, remoteData::Type type, std::string defaultvalue, std::string value = "") {
    remoteData r;
    r.key = std::move(key);
    r.valueType = type;
    r.defaultvalue = std::move(defaultvalue);
    r.value = std::move(value);
    return r;
}

// A server template holding `parameters` (key -> value text, all of type STRING so that any text
// reaches the game, as a console parameter of the wrong type would).
inline std::string ServerTemplate(const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::string json = R"({"parameters": {)";
    for (size_t i = 0; i < parameters.size(); ++i)
        json += (i ? "," : "") + ("\"" + parameters[i].first + "\": {\"defaultValue\": {\"value\": \"" + parameters[i].second +
                                  "\"}, \"valueType\": \"STRING\"}");
    return json + "}}";
}

// The handler's instance and debug switch and the simulated service start over with every engine.
class RemoteConfigWorld : public testsupport::EngineTest {
protected:
    RemoteConfigWorld() { engine::Debug::SetEchoToStderr(false); }

    // A table case of its own: a fresh run without a handler, a switch or a served template.
    void NewCase() { RestartEngine(); }

    // Status lines are written only while the debug switch handed to the handler is on.
    void DebugOn() {
        FirebaseRemoteConfigHandler::DebugModeSwitch = [] { return true; };
    }

    FirebaseRemoteConfigHandler& MakeHandler(std::vector<std::optional<remoteData>> records) {
        auto& go = engine::GameObject::Create("FirebaseRemoteConfigHandler");
        auto& handler = go.AddComponent<FirebaseRemoteConfigHandler>();
        handler.RemoteData = std::move(records);
        return handler;
    }

    void Serve(const std::vector<std::pair<std::string, std::string>>& parameters) {
        sdk::firebase::RemoteConfigSimulation::SetTemplateText(ServerTemplate(parameters), "test template");
    }

    // Long enough for defaults, fetch and activation at the simulated latency.
    void Launch() { eng.RunFor(3.0); }
};
