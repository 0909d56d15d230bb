#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LXCoreApi/backend/GenericFSM.h"
#include "LXFoundation/Logging/MemoryLogSender.h"

namespace lx::coreapi {
namespace {

using foundation::Logger;
using foundation::LogLevel;
using foundation::MemoryLogSender;
using foundation::ScopedLogSender;

enum class Light { red, green, yellow };
enum class Signal { go, stop, blink };

std::string_view rawValue(Light light) {
  switch (light) {
    case Light::red: return "red";
    case Light::green: return "green";
    case Light::yellow: return "yellow";
  }
  return "";
}
std::string_view rawValue(Signal signal) {
  switch (signal) {
    case Signal::go: return "go";
    case Signal::stop: return "stop";
    case Signal::blink: return "blink";
  }
  return "";
}

class GenericFSMTest : public ::testing::Test {
 protected:
  std::shared_ptr<MemoryLogSender> log = std::make_shared<MemoryLogSender>();
  ScopedLogSender installed{log};
  GenericFSM<Light, Signal> fsm{"lights", Logger(Logger::Name::capi()), LogLevel::info};
  std::vector<std::string> trace;
};

TEST_F(GenericFSMTest, SwitchesStateBeforeRunningExitThenEntry) {
  auto& red = fsm.addState(Light::red);
  auto& green = fsm.addState(Light::green);
  red.addTransition(Signal::go, Light::green);
  red.onExit = [&](Light to, Signal event) {
    trace.push_back("exit red to " + std::string(rawValue(to)) + " by " + std::string(rawValue(event)) +
                    ", current " + std::string(rawValue(*fsm.currentState())));
  };
  green.onEnter = [&](Light from, Signal event) {
    trace.push_back("enter green from " + std::string(rawValue(from)) + " by " + std::string(rawValue(event)));
  };
  fsm.startFrom(Light::red);
  fsm.startFrom(Light::green);  // already started: ignored
  EXPECT_TRUE(trace.empty());   // starting runs no entry action
  EXPECT_EQ(fsm.transitionWith(Signal::go), Light::green);
  EXPECT_EQ(trace, (std::vector<std::string>{"exit red to green by go, current green", "enter green from red by go"}));
}

TEST_F(GenericFSMTest, AnEntryActionMayFireTheNextEvent) {
  auto& red = fsm.addState(Light::red);
  auto& green = fsm.addState(Light::green);
  auto& yellow = fsm.addState(Light::yellow);
  red.addTransition(Signal::go, Light::green);
  green.addTransition(Signal::blink, Light::yellow);
  green.onEnter = [&](Light, Signal) { fsm.transitionWith(Signal::blink); };
  yellow.onEnter = [&](Light from, Signal) { trace.push_back("yellow from " + std::string(rawValue(from))); };
  fsm.startFrom(Light::red);
  EXPECT_EQ(fsm.transitionWith(Signal::go), Light::green);  // the target of this event
  EXPECT_EQ(fsm.currentState(), Light::yellow);
  EXPECT_EQ(trace, std::vector<std::string>{"yellow from green"});
}

TEST_F(GenericFSMTest, RefusedEventsChangeNothingAndAreLogged) {
  auto& red = fsm.addState(Light::red);
  red.addTransition(Signal::go, Light::green);  // green never added
  red.onExit = [&](Light, Signal) { trace.push_back("exit"); };

  EXPECT_EQ(fsm.transitionWith(Signal::go), std::nullopt);  // not started
  fsm.startFrom(Light::red);
  EXPECT_EQ(fsm.transitionWith(Signal::stop), std::nullopt);
  EXPECT_EQ(fsm.transitionWith(Signal::go), std::nullopt);
  EXPECT_EQ(fsm.currentState(), Light::red);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(log->texts(), (std::vector<std::string>{
                              "CAPI: [FSM lights] There is no current state to handle [go]",
                              "CAPI: [FSM lights] There is no transition defined from the [red] state with [stop]",
                              "CAPI: [FSM lights] The target state [green] of [go] was never added",
                          }));
}

TEST_F(GenericFSMTest, WithoutALoggerNothingIsLogged) {
  GenericFSM<Light, Signal> quiet{"quiet", std::nullopt};
  quiet.addState(Light::red);
  quiet.startFrom(Light::red);
  EXPECT_EQ(quiet.transitionWith(Signal::go), std::nullopt);
  EXPECT_TRUE(log->entries().empty());
}

}  // namespace
}  // namespace lx::coreapi
