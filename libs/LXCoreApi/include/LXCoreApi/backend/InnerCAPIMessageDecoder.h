#pragma once

// The incoming message pipeline of the legacy engine: text frame → JSON object → action →
// decoded model, with per-stage timings.
//
// Guarantees:
// - Never throws. While decoder and delegate live, every frame ends in exactly one delegate
//   report (decoded, failed decoding, failed deserializing, or the unknown-action closure)
//   and one performance report.
// - A frame is parsed once, within the JSON size and nesting limits; every model reads the
//   parsed object. Too large, too deep, not UTF-8, not JSON, or not an object: one
//   didFailDeserializing report; the raw text goes no further.
// - A known action whose model fails to decode is a decoded message whose case carries the
//   failure; a bad alert fails alone.
// - Error descriptions hold no message text (the action names only).
// - The synchronous decoder reports on the calling thread. The asynchronous one parses on
//   its serial queue and reports on the main queue in arrival order; work that finds the
//   decoder gone does nothing.
//
//   auto decoder = SyncInnerCAPIMessageDecoder::make(
//       std::make_shared<InnerCAPIInnerMessageDecoder>(coremodel::JSONDecoder{}, features, docID));
//   decoder->setDelegate(engine);
//   decoder->decode(frameText);

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/DispatchQueue.h"
#include "LXCoreApi/CapiDataSanitizer.h"
#include "LXCoreApi/Messages/IncomingMessages.h"
#include "LXCoreApi/Messages/StartSessionMessage.h"
#include "LXCoreApi/backend/InnerCAPIAction.h"
#include "LXCoreModel/Capi/Alert.h"
#include "LXCoreModel/Capi/Feelwisp.h"
#include "LXCoreModel/Capi/HiddenAlert.h"
#include "LXCoreModel/Capi/InformationalAlert.h"
#include "LXCoreModel/JSONDecoder.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coreapi {

// An alert message that could not be decoded. Its printed form holds no message text.
class ParseAlertError final : public foundation::ErrorBase {
 public:
  std::optional<std::string> docID;
  std::optional<std::int64_t> alertID;
  std::optional<std::string> alertPname;
  // The decoding error's sanitized description.
  std::string message;
  std::optional<std::string> errorField;
  std::optional<std::string> rawFieldValue;
  std::vector<std::string> fieldTypes;

  [[nodiscard]] std::string errorDomain() const override { return "LXCoreApi.ParseAlertError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return 0; }
  [[nodiscard]] std::string typeName() const override { return "ParseAlertError"; }
  [[nodiscard]] std::string debugDescription() const override;
};

// One decoded incoming message: one case per action, alerts split three ways.
namespace decoded {

template <InnerCAPIAction A, class T>
struct Payload {
  static constexpr InnerCAPIAction action = A;
  foundation::Result<T> result;
};

using Pong = Payload<InnerCAPIAction::pong, PongMessage>;
using Start = Payload<InnerCAPIAction::start, StartedMessage>;
using Finished = Payload<InnerCAPIAction::finished, FinishedMessage>;
using Alert = Payload<InnerCAPIAction::alert, coremodel::Alert>;
// The `hidden` and `informational` alert cases.
struct HiddenAlert {
  foundation::Result<coremodel::HiddenAlert> result;
};
struct InformationalAlert {
  foundation::Result<coremodel::InformationalAlert> result;
};
// The alert id to remove.
using Remove = Payload<InnerCAPIAction::remove, std::int64_t>;
// An `error` message, handed on whole.
struct Error {
  nlohmann::json json;
};
using Feedback = Payload<InnerCAPIAction::feedback, FeedbackResultMessage>;
using Emotions = Payload<InnerCAPIAction::emotions, coremodel::FeelwispMessage>;
using Snippets = Payload<InnerCAPIAction::snippets, SnippetsListMessage>;
using SDUIAdd = Payload<InnerCAPIAction::sduiAdd, SDUIAddMessage>;
using SDUIRemove = Payload<InnerCAPIAction::sduiRemove, SDUIRemoveMessage>;
using SDUIUpdate = Payload<InnerCAPIAction::sduiUpdate, SDUIUpdateMessage>;
using UpdateContextInfoFinished =
    Payload<InnerCAPIAction::updateContextInfoFinished, UpdateContextInfoFinishedMessage>;
using TiravelSetContext = Payload<InnerCAPIAction::tiravelSetContext, TiravelIncomingSetContext>;
using TiravelChunk = Payload<InnerCAPIAction::tiravelChunk, TiravelMessageChunk>;
using TiravelResult = Payload<InnerCAPIAction::tiravelResult, TiravelIncomingResult>;
using TiravelUpdateState = Payload<InnerCAPIAction::tiravelUpdateState, TiravelMessageUpdateState>;
using TiravelError = Payload<InnerCAPIAction::tiravelError, TiravelMessageError>;
using StorageGet = Payload<InnerCAPIAction::storageGet, StorageMessageGet>;
using StorageClear = Payload<InnerCAPIAction::storageClear, StorageMessageClear>;
using StorageSave = Payload<InnerCAPIAction::storageSave, StorageMessageSave>;
using AsyncCheckProgress = Payload<InnerCAPIAction::asyncCheckProgress, AsyncCheckProgressMessage>;
using AsyncCheckFinished = Payload<InnerCAPIAction::asyncCheckFinished, AsyncCheckFinishedMessage>;
using ShowSurvey = Payload<InnerCAPIAction::showSurvey, ShowSurveyMessage>;
using AvailableAction = Payload<InnerCAPIAction::availableAction, AvailableActionMessage>;
// The eleven actions received without payload (option, submit_ot, toggle_checks, ...).
struct PayloadFree {
  InnerCAPIAction action;
};

}  // namespace decoded

using InnerCAPIDecodingMessageResult =
    std::variant<decoded::Pong, decoded::Start, decoded::Finished, decoded::Alert, decoded::HiddenAlert,
                 decoded::InformationalAlert, decoded::Remove, decoded::Error, decoded::Feedback, decoded::Emotions,
                 decoded::Snippets, decoded::SDUIAdd, decoded::SDUIRemove, decoded::SDUIUpdate,
                 decoded::UpdateContextInfoFinished, decoded::TiravelSetContext, decoded::TiravelChunk,
                 decoded::TiravelResult, decoded::TiravelUpdateState, decoded::TiravelError, decoded::StorageGet,
                 decoded::StorageClear, decoded::StorageSave, decoded::AsyncCheckProgress,
                 decoded::AsyncCheckFinished, decoded::ShowSurvey, decoded::AvailableAction, decoded::PayloadFree>;

// How long each stage of handling one message took, and on which thread.
struct CAPIHandleMessagePerformanceReport {
  enum class Stage { jsonSerializationDecoding, finalDecoding, rawMessageProcessing, messageProcessing };
  enum class StageThread { main, background };
  struct StageInfo {
    double duration = 0;  // seconds
    StageThread thread = StageThread::main;
  };
  // The action's wire value, or "brokenJSON", "unknownAction", "unsupportedMessage", "unknownProtocol".
  std::string context;
  std::map<Stage, StageInfo> stagesInfo;
};

// Why a frame was not handed on as decoded.
struct InnerCAPIDecodingFailureReason {
  enum class Kind { unsupportedMessage, unknownAction, unknownProtocol };
  Kind kind = Kind::unsupportedMessage;
  // The action text (unsupportedMessage, unknownAction).
  std::optional<std::string> actionText;
  // The refused action (unknownProtocol).
  std::optional<InnerCAPIAction> action;
};

class InnerCAPIMessageDecoder;

// Implemented by the engine. The closures are optional; an empty one drops its event.
class InnerCAPIMessageDecoderDelegate {
 public:
  virtual ~InnerCAPIMessageDecoderDelegate() = default;

  virtual void messageDecoderDidFinishDecoding(InnerCAPIMessageDecoder& decoder,
                                               const InnerCAPIDecodingMessageResult& result) = 0;
  virtual void messageDecoderDidFailDecoding(InnerCAPIMessageDecoder& decoder,
                                             const InnerCAPIDecodingFailureReason& reason) = 0;
  virtual void messageDecoderDidFailDeserializing(InnerCAPIMessageDecoder& decoder) = 0;

  std::function<void(const nlohmann::json&)> onRawMessage;
  std::function<void(const std::string&)> onUnknownActionCallback;
  std::function<void(const CAPIHandleMessagePerformanceReport&)> onHandleMessagePerformanceReport;
};

class SyncInnerCAPIMessageDecoder;

// Parses frames and decodes the model of each known action.
class InnerCAPIInnerMessageDecoder {
 public:
  struct DecodingResult {
    InnerCAPIAction action;
    nlohmann::json json;
    InnerCAPIDecodingMessageResult decodingMessageResult;
  };

  // Why a frame yields no DecodingResult. The description names the action at most.
  class DecodingError final : public foundation::ErrorBase {
   public:
    enum class Case { jsonSerializationFailed, unknownAction, unsupportedMessage, unknownProtocol };

    [[nodiscard]] static DecodingError jsonSerializationFailed(std::string message);
    [[nodiscard]] static DecodingError unknownAction(std::string action, nlohmann::json json);
    [[nodiscard]] static DecodingError unsupportedMessage(std::optional<std::string> action, nlohmann::json json);
    [[nodiscard]] static DecodingError unknownProtocol(InnerCAPIAction action, nlohmann::json json);

    [[nodiscard]] Case value() const { return case_; }
    // The raw text of jsonSerializationFailed; kept here only.
    [[nodiscard]] const std::string& message() const { return message_; }
    [[nodiscard]] const std::optional<std::string>& actionText() const { return actionText_; }
    [[nodiscard]] std::optional<InnerCAPIAction> action() const { return action_; }
    [[nodiscard]] const nlohmann::json& json() const { return json_; }
    // "jsonSerializationFailed", "unknownAction(x)", "unsupportedMessage[(x)]", "unknownProtocol(x)".
    [[nodiscard]] std::string description() const;

    [[nodiscard]] std::string errorDomain() const override { return "LXCoreApi.InnerCAPIInnerMessageDecoder.DecodingError"; }
    [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
    [[nodiscard]] std::string typeName() const override { return "InnerCAPIInnerMessageDecoder.DecodingError"; }
    [[nodiscard]] std::optional<foundation::ErrorCase> errorCase() const override;
    [[nodiscard]] std::string debugDescription() const override { return description(); }

   private:
    explicit DecodingError(Case value) : case_(value) {}
    Case case_;
    std::string message_;
    std::optional<std::string> actionText_;
    std::optional<InnerCAPIAction> action_;
    nlohmann::json json_;
  };

  struct PerformanceReport {
    double jsonSerializationDecoding = 0;  // seconds
    std::optional<double> finalDecoding;
  };

  using Outcome = std::variant<DecodingResult, DecodingError>;

  // `sanitizer`, when given, restores the user text of decoded alerts.
  InnerCAPIInnerMessageDecoder(coremodel::JSONDecoder jsonDecoder, std::set<CapiFeature> supportedFeatures,
                               std::optional<std::string> docID,
                               std::shared_ptr<CapiDataSanitizer> sanitizer = nullptr);

  [[nodiscard]] const std::set<CapiFeature>& supportedFeatures() const { return supportedFeatures_; }
  [[nodiscard]] const std::optional<std::string>& docID() const { return docID_; }

  // Parses one frame; the outcome and its timings.
  [[nodiscard]] std::pair<Outcome, PerformanceReport> parse(std::string_view rawMessage) const;
  // Parses one frame and hands the outcome to `reportingTo` when it still exists.
  void decode(std::string_view rawMessage, const std::weak_ptr<SyncInnerCAPIMessageDecoder>& reportingTo) const;
  // The decoded case of a known action; failures stay inside the case.
  [[nodiscard]] DecodingResult decodeMessage(InnerCAPIAction action, nlohmann::json json) const;

 private:
  [[nodiscard]] InnerCAPIDecodingMessageResult decodeAlert(const nlohmann::json& json) const;
  // A ParseAlertError for a failure; the restored alert otherwise.
  template <class T>
  [[nodiscard]] foundation::Result<T> finishAlert(foundation::Result<T> alert, const nlohmann::json& json) const;

  coremodel::JSONDecoder jsonDecoder_;
  std::set<CapiFeature> supportedFeatures_;
  std::optional<std::string> docID_;
  std::shared_ptr<CapiDataSanitizer> sanitizer_;
};

// What the engine holds.
class InnerCAPIMessageDecoder {
 public:
  virtual ~InnerCAPIMessageDecoder() = default;

  [[nodiscard]] std::shared_ptr<InnerCAPIMessageDecoderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<InnerCAPIMessageDecoderDelegate>& delegate) { delegate_ = delegate; }
  [[nodiscard]] bool notifyDelegateOnDeserialize() const { return notifyDelegateOnDeserialize_; }
  void setNotifyDelegateOnDeserialize(bool value) { notifyDelegateOnDeserialize_ = value; }

  virtual void decode(std::string rawMessage) = 0;

 private:
  std::weak_ptr<InnerCAPIMessageDecoderDelegate> delegate_;
  bool notifyDelegateOnDeserialize_ = false;
};

// Parses and reports on the calling thread.
class SyncInnerCAPIMessageDecoder : public InnerCAPIMessageDecoder,
                                    public std::enable_shared_from_this<SyncInnerCAPIMessageDecoder> {
 public:
  [[nodiscard]] static std::shared_ptr<SyncInnerCAPIMessageDecoder> make(
      std::shared_ptr<const InnerCAPIInnerMessageDecoder> messageDecoder);

  [[nodiscard]] const std::shared_ptr<const InnerCAPIInnerMessageDecoder>& messageDecoder() const {
    return messageDecoder_;
  }

  [[nodiscard]] virtual CAPIHandleMessagePerformanceReport::StageThread decodingThread() const;
  void decode(std::string rawMessage) override;
  virtual void handleDecodingResult(InnerCAPIInnerMessageDecoder::Outcome outcome,
                                    InnerCAPIInnerMessageDecoder::PerformanceReport performanceReport);

 protected:
  explicit SyncInnerCAPIMessageDecoder(std::shared_ptr<const InnerCAPIInnerMessageDecoder> messageDecoder)
      : messageDecoder_(std::move(messageDecoder)) {}

  // The reporting body, run where the outcome is reported.
  void report(InnerCAPIInnerMessageDecoder::Outcome outcome,
              InnerCAPIInnerMessageDecoder::PerformanceReport performanceReport);

 private:
  std::shared_ptr<const InnerCAPIInnerMessageDecoder> messageDecoder_;
};

// Parses on a private serial queue and reports on the main queue in arrival order.
class AsyncInnerCAPIMessageDecoder final : public SyncInnerCAPIMessageDecoder {
 public:
  [[nodiscard]] static std::shared_ptr<AsyncInnerCAPIMessageDecoder> make(
      std::shared_ptr<const InnerCAPIInnerMessageDecoder> messageDecoder);

  [[nodiscard]] CAPIHandleMessagePerformanceReport::StageThread decodingThread() const override;
  void decode(std::string rawMessage) override;
  void handleDecodingResult(InnerCAPIInnerMessageDecoder::Outcome outcome,
                            InnerCAPIInnerMessageDecoder::PerformanceReport performanceReport) override;

 private:
  explicit AsyncInnerCAPIMessageDecoder(std::shared_ptr<const InnerCAPIInnerMessageDecoder> messageDecoder);

  platform::foundation::DispatchQueue serialQueue_;
};

}  // namespace lx::coreapi
