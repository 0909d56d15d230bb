#pragma once

// The hook through which outgoing user text and incoming results of a checking session pass.
// Sessions under a data-loss-prevention configuration mask sensitive content on the way out
// and restore it on the way back; every other session uses NullDataSanitizer.
//
// Guarantees of NullDataSanitizer:
// - Every argument comes back unchanged; a changeset comes back as the same object, so
//   bookkeeping that compares changesets by identity keeps working.
// - SDUI content is left untouched and cleanup() does nothing.
// - It keeps no state: one instance may serve any number of sessions and threads.

#include <memory>
#include <string>
#include <vector>

#include "LXCoreApi/Messages/SDUIContent.h"
#include "LXCoreApi/Messages/SessionAndDocContext.h"
#include "LXCoreApi/Messages/TiravelMessages.h"
#include "LXCoreApi/backend/Change.h"
#include "LXCoreModel/Capi/Alert.h"
#include "LXCoreModel/Capi/HiddenAlert.h"

namespace lx::coreapi {

class CapiDataSanitizer {
 public:
  virtual ~CapiDataSanitizer() = default;

  // Outgoing.
  [[nodiscard]] virtual std::shared_ptr<Changeset> sanitize(std::shared_ptr<Changeset> changeset) = 0;
  [[nodiscard]] virtual std::vector<TiravelActionArg> sanitize(std::vector<TiravelActionArg> actionArgs) = 0;
  [[nodiscard]] virtual TiravelOuterContext sanitize(TiravelOuterContext outerContext) = 0;
  [[nodiscard]] virtual SessionAndDocContext sanitize(SessionAndDocContext staticContext) = 0;
  [[nodiscard]] virtual std::string sanitizeText(std::string text) = 0;
  [[nodiscard]] virtual std::string sanitizeJsonString(std::string jsonString) = 0;

  // Incoming.
  [[nodiscard]] virtual coremodel::Alert unsanitize(coremodel::Alert alert) = 0;
  [[nodiscard]] virtual coremodel::HiddenAlert unsanitize(coremodel::HiddenAlert hiddenAlert) = 0;
  [[nodiscard]] virtual std::string unsanitizeText(std::string text) = 0;
  [[nodiscard]] virtual std::string unsanitizeJsonString(std::string jsonString) = 0;
  [[nodiscard]] virtual std::vector<TiravelActionArg> unsanitize(std::vector<TiravelActionArg> actionArgs) = 0;
  [[nodiscard]] virtual TiravelMessageResult unsanitize(TiravelMessageResult tiravelResult) = 0;
  [[nodiscard]] virtual TiravelMessageSetContext unsanitize(TiravelMessageSetContext setContext) = 0;
  // Restores the content in place; `decodingTime` is the one carried by the message.
  virtual void unsanitize(Content& sdui, double decodingTime) = 0;

  // Lets a stateful sanitizer tidy the replacements it remembers against the current text.
  virtual void cleanup(const std::string& corpus) = 0;
};

class NullDataSanitizer final : public CapiDataSanitizer {
 public:
  NullDataSanitizer() = default;

  [[nodiscard]] std::shared_ptr<Changeset> sanitize(std::shared_ptr<Changeset> changeset) override { return changeset; }
  [[nodiscard]] std::vector<TiravelActionArg> sanitize(std::vector<TiravelActionArg> actionArgs) override {
    return actionArgs;
  }
  [[nodiscard]] TiravelOuterContext sanitize(TiravelOuterContext outerContext) override { return outerContext; }
  [[nodiscard]] SessionAndDocContext sanitize(SessionAndDocContext staticContext) override { return staticContext; }
  [[nodiscard]] std::string sanitizeText(std::string text) override { return text; }
  [[nodiscard]] std::string sanitizeJsonString(std::string jsonString) override { return jsonString; }

  [[nodiscard]] coremodel::Alert unsanitize(coremodel::Alert alert) override { return alert; }
  [[nodiscard]] coremodel::HiddenAlert unsanitize(coremodel::HiddenAlert hiddenAlert) override { return hiddenAlert; }
  [[nodiscard]] std::string unsanitizeText(std::string text) override { return text; }
  [[nodiscard]] std::string unsanitizeJsonString(std::string jsonString) override { return jsonString; }
  [[nodiscard]] std::vector<TiravelActionArg> unsanitize(std::vector<TiravelActionArg> actionArgs) override {
    return actionArgs;
  }
  [[nodiscard]] TiravelMessageResult unsanitize(TiravelMessageResult tiravelResult) override { return tiravelResult; }
  [[nodiscard]] TiravelMessageSetContext unsanitize(TiravelMessageSetContext setContext) override {
    return setContext;
  }
  void unsanitize(Content&, double) override {}

  void cleanup(const std::string&) override {}
};

}  // namespace lx::coreapi
