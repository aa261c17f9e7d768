// The endless run, the clovers and the VIP progress save numbers a player can push to their
// limits (a hand-edited file, the console). Whatever the value, what the owner writes back is
// one its next load reads: a count at the int's top stays there instead of wrapping below zero,
// a float past the readable range is saved within it.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "economy/FortuneManager.h"
#include "economy/VIPManager.h"
#include "endless_run/EffectManager.h"
#include "endless_run/UltimateGameControl.h"
#include "foundation/SaveStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

struct Case {
    const char* what;
    const char* document;
    const char* text;                            // the file before
    const char* component;                       // its owner, spawned alone
    std::function<void(GameObject&)> act;        // pushes a value and makes the owner save
    std::function<bool(GameObject&)> readsBack;  // the owner, spawned again over the file
};

template <class T>
T& Owner(GameObject& o) {
    return *o.GetComponent<T>();
}

TEST(SavedExtremes, WhatTheOwnerWritesAtTheLimitsItsNextLoadReads) {
    const Case cases[] = {
        {"an effect stacked at the int's top", "EffectData",
         R"(<EffectData><Buff Name="梅尔罗斯の第一书" Amount="2147483647"/><Debuff Name="盲目吃鱼" Amount="0"/></EffectData>)",
         "EffectManager",
         [](GameObject& o) {
             EffectManager& em = Owner<EffectManager>(o);
             em.ChangeChoose(1, true, em.BE[1]);
             em.ChangeChoose(1, false, em.DE[1]);
             em.ConfirmChoose();
         },
         [](GameObject& o) {
             const EffectManager& em = Owner<EffectManager>(o);
             return em.xml.readable && em.BE[1].Amount == INT_MAX && em.DE[1].Amount == 1;
         }},
        {"endless fuel and speed past the float's range", "UltimateData",
         R"(<UltimateData><Stat Score="10000000000" MultipleRate="100000000000" Fuel="10" MoveSpeed="5"/></UltimateData>)",
         "UltimateGameControl",
         [](GameObject& o) {
             UltimateGameControl& gc = Owner<UltimateGameControl>(o);
             gc.Fuel = FLT_MAX;
             gc.MoveSpeed = std::numeric_limits<float>::infinity();
             gc.SaveData();
         },
         [](GameObject& o) {
             const UltimateGameControl& gc = Owner<UltimateGameControl>(o);
             return gc.xml.readable && gc.Fuel > 1e37f && std::isfinite(gc.Fuel) && gc.MoveSpeed > 1e37f &&
                    std::isfinite(gc.MoveSpeed);
         }},
        {"endless fuel that is not a number and a speed below the float's range", "UltimateData",
         R"(<UltimateData><Stat Score="1" MultipleRate="1" Fuel="10" MoveSpeed="5"/></UltimateData>)",
         "UltimateGameControl",
         [](GameObject& o) {
             UltimateGameControl& gc = Owner<UltimateGameControl>(o);
             gc.Fuel = std::nanf("");
             gc.MoveSpeed = -std::numeric_limits<float>::infinity();
             gc.SaveData();
         },
         [](GameObject& o) { return Owner<UltimateGameControl>(o).xml.readable; }},
        {"clovers gained at the int's top", "FortuneData",
         R"(<FortuneData><Fortune Amount="2147483647"/><Total Amount="9223372036854775807"/></FortuneData>)",
         "FortuneManager", [](GameObject& o) { Owner<FortuneManager>(o).AddFortune(5); },
         [](GameObject& o) {
             const FortuneManager& fm = Owner<FortuneManager>(o);
             return fm.xml.readable && fm.Fortune == INT_MAX && fm.Total == INT64_MAX;
         }},
        {"advertisement points at the int's top", "VIPData",
         R"(<VIPData><Data Level="0" Watched="2147483647"/></VIPData>)", "VIPManager",
         [](GameObject& o) { Owner<VIPManager>(o).AddWatched(); },
         [](GameObject& o) { return Owner<VIPManager>(o).xml.readable; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestEngine env;
        std::filesystem::create_directories(env.data.Path() + "/Data");
        std::ofstream(env.DataFile(c.document), std::ios::binary) << c.text;
        Log::Capture log;
        const std::string spawn =
            std::string("<Object name=\"") + c.component + "\"><" + c.component + "/></Object>";
        GameObject* first = env.Spawn(spawn);
        ASSERT_NE(first, nullptr);
        env.Step();  // the endless run loads at its first frame
        c.act(*first);
        Destroy(first);
        env.Step();

        GameObject* again = env.Spawn(spawn);
        env.Step();
        EXPECT_TRUE(c.readsBack(*again));
        EXPECT_FALSE(log.Contains("will not be written")) << "the owner wrote a value its load refuses";
    }
}

}  // namespace
}  // namespace fw
