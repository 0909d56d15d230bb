#pragma once

// A data sanitizer for tests that wraps every outgoing text it is given in "[" and "]", so a
// test sees which fields went through it.

#include "LXCoreApi/CapiDataSanitizer.h"

namespace lx::coreapi::testing {

class MarkingDataSanitizer final : public CapiDataSanitizer {
 public:
  static std::string mark(const std::string& text) { return "[" + text + "]"; }

  std::shared_ptr<Changeset> sanitize(std::shared_ptr<Changeset> changeset) override { return changeset; }
  std::vector<TiravelActionArg> sanitize(std::vector<TiravelActionArg> actionArgs) override {
    for (auto& arg : actionArgs) arg.value = mark(arg.value);
    return actionArgs;
  }
  TiravelOuterContext sanitize(TiravelOuterContext outerContext) override {
    outerContext.title = mark(outerContext.title);
    for (auto& item : outerContext.items) item = mark(item);
    return outerContext;
  }
  SessionAndDocContext sanitize(SessionAndDocContext staticContext) override {
    if (staticContext.object.contains("text")) {
      staticContext.object["text"] = mark(staticContext.object["text"].get<std::string>());
    }
    return staticContext;
  }
  std::string sanitizeText(std::string text) override { return mark(text); }
  std::string sanitizeJsonString(std::string jsonString) override { return jsonString; }

  coremodel::Alert unsanitize(coremodel::Alert alert) override { return alert; }
  coremodel::HiddenAlert unsanitize(coremodel::HiddenAlert hiddenAlert) override { return hiddenAlert; }
  std::string unsanitizeText(std::string text) override { return text; }
  std::string unsanitizeJsonString(std::string jsonString) override { return jsonString; }
  std::vector<TiravelActionArg> unsanitize(std::vector<TiravelActionArg> actionArgs) override { return actionArgs; }
  TiravelMessageResult unsanitize(TiravelMessageResult tiravelResult) override { return tiravelResult; }
  TiravelMessageSetContext unsanitize(TiravelMessageSetContext setContext) override { return setContext; }
  void unsanitize(Content&, double) override {}
  void cleanup(const std::string&) override {}
};

}  // namespace lx::coreapi::testing
