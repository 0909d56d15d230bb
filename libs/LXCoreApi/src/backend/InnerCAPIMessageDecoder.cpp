#include "LXCoreApi/backend/InnerCAPIMessageDecoder.h"

#include <limits>

#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::coreapi {

using foundation::Result;
using Decoder = InnerCAPIInnerMessageDecoder;
using Stage = CAPIHandleMessagePerformanceReport::Stage;
using StageThread = CAPIHandleMessagePerformanceReport::StageThread;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// A whole JSON number within 64 bits.
std::optional<std::int64_t> wholeNumber(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(value);
  }
  if (found->is_number_integer()) return found->get<std::int64_t>();
  return std::nullopt;
}

std::optional<std::string> text(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

template <class Case>
Case decodePayload(const nlohmann::json& json) {
  using Model = std::remove_cvref_t<decltype(std::declval<Case>().result.get())>;
  return Case{Model::decode(json)};
}

constexpr const char* kFailureLabels[] = {"brokenJSON", "unknownAction", "unsupportedMessage", "unknownProtocol"};

}  // namespace

// --- ParseAlertError

std::string ParseAlertError::debugDescription() const {
  return "ParseAlertError(alertID: " + (alertID ? std::to_string(*alertID) : std::string("nil")) +
         ", message: " + message + ")";
}

// --- DecodingError

Decoder::DecodingError Decoder::DecodingError::jsonSerializationFailed(std::string message) {
  DecodingError error(Case::jsonSerializationFailed);
  error.message_ = std::move(message);
  return error;
}

Decoder::DecodingError Decoder::DecodingError::unknownAction(std::string action, nlohmann::json json) {
  DecodingError error(Case::unknownAction);
  error.actionText_ = std::move(action);
  error.json_ = std::move(json);
  return error;
}

Decoder::DecodingError Decoder::DecodingError::unsupportedMessage(std::optional<std::string> action,
                                                                  nlohmann::json json) {
  DecodingError error(Case::unsupportedMessage);
  error.actionText_ = std::move(action);
  error.json_ = std::move(json);
  return error;
}

Decoder::DecodingError Decoder::DecodingError::unknownProtocol(InnerCAPIAction action, nlohmann::json json) {
  DecodingError error(Case::unknownProtocol);
  error.action_ = action;
  error.json_ = std::move(json);
  return error;
}

std::string Decoder::DecodingError::description() const {
  switch (case_) {
    case Case::jsonSerializationFailed:
      return "jsonSerializationFailed";
    case Case::unknownAction:
      return "unknownAction(" + actionText_.value_or("") + ")";
    case Case::unsupportedMessage:
      return actionText_ ? "unsupportedMessage(" + *actionText_ + ")" : "unsupportedMessage";
    case Case::unknownProtocol:
      return "unknownProtocol(" + std::string(wireValue(*action_)) + ")";
  }
  return {};
}

std::optional<foundation::ErrorCase> Decoder::DecodingError::errorCase() const {
  static constexpr const char* names[] = {"jsonSerializationFailed", "unknownAction", "unsupportedMessage",
                                          "unknownProtocol"};
  return foundation::ErrorCase{names[static_cast<int>(case_)], {}};
}

// --- InnerCAPIInnerMessageDecoder

Decoder::InnerCAPIInnerMessageDecoder(coremodel::JSONDecoder jsonDecoder, std::set<CapiFeature> supportedFeatures,
                                      std::optional<std::string> docID, std::shared_ptr<CapiDataSanitizer> sanitizer)
    : jsonDecoder_(std::move(jsonDecoder)),
      supportedFeatures_(std::move(supportedFeatures)),
      docID_(std::move(docID)),
      sanitizer_(std::move(sanitizer)) {}

std::pair<Decoder::Outcome, Decoder::PerformanceReport> Decoder::parse(std::string_view rawMessage) const {
  const auto t0 = Clock::now();
  auto parsed = jsonDecoder_.parse(rawMessage);  // size, nesting and UTF-8 checked; never throws
  if (parsed.isFailure() || !parsed.get().is_object()) {
    const auto t1 = Clock::now();
    return {DecodingError::jsonSerializationFailed(std::string(rawMessage)), PerformanceReport{seconds(t0, t1), {}}};
  }
  nlohmann::json json = std::move(parsed).get();
  const auto t1 = Clock::now();
  const PerformanceReport parsedOnly{seconds(t0, t1), {}};

  const auto actionText = text(json, "action");
  if (!actionText) return {DecodingError::unsupportedMessage(std::nullopt, std::move(json)), parsedOnly};
  if (const auto action = innerCAPIActionFromWireValue(*actionText)) {
    auto result = decodeMessage(*action, std::move(json));
    const auto t2 = Clock::now();
    return {std::move(result), PerformanceReport{parsedOnly.jsonSerializationDecoding, seconds(t1, t2)}};
  }
  const std::string_view name = *actionText;
  if (name.starts_with("tiravel") || name.starts_with("storage") || name.starts_with("k_debug_event")) {
    return {DecodingError::unsupportedMessage(*actionText, std::move(json)), parsedOnly};
  }
  return {DecodingError::unknownAction(*actionText, std::move(json)), parsedOnly};
}

void Decoder::decode(std::string_view rawMessage, const std::weak_ptr<SyncInnerCAPIMessageDecoder>& reportingTo) const {
  auto [outcome, report] = parse(rawMessage);
  if (auto decoder = reportingTo.lock()) decoder->handleDecodingResult(std::move(outcome), report);
}

InnerCAPIDecodingMessageResult Decoder::decodeAlert(const nlohmann::json& json) const {
  const auto hidden = json.find("hidden");
  if (hidden != json.end() && hidden->is_boolean() && hidden->get<bool>()) {
    return decoded::HiddenAlert{finishAlert(coremodel::HiddenAlert::decode(json), json)};
  }
  if (const auto pname = text(json, "pname");
      pname && coremodel::InformationalAlert::pnames().contains(coremodel::AlertPname(std::string_view(*pname)))) {
    return decoded::InformationalAlert{finishAlert(coremodel::InformationalAlert::decode(json), json)};
  }
  return decoded::Alert{finishAlert(coremodel::Alert::decode(json), json)};
}

template <class T>
Result<T> Decoder::finishAlert(Result<T> alert, const nlohmann::json& json) const {
  if (const auto error = alert.error()) {
    ParseAlertError parseError;
    parseError.docID = docID_;
    parseError.alertID = wholeNumber(json, "id");
    parseError.alertPname = text(json, "pname");
    parseError.message = error->sanitizedDescription();
    return foundation::Error(std::move(parseError));
  }
  if constexpr (!std::is_same_v<T, coremodel::InformationalAlert>) {
    if (sanitizer_) return sanitizer_->unsanitize(std::move(alert).get());
  }
  return alert;
}

Decoder::DecodingResult Decoder::decodeMessage(InnerCAPIAction action, nlohmann::json json) const {
  using A = InnerCAPIAction;
  const auto gated = [&]<class Case>(std::type_identity<Case>) -> InnerCAPIDecodingMessageResult {
    if (!supportedFeatures_.contains(CapiFeature::tiravel())) {
      return Case{foundation::Error(DecodingError::unknownProtocol(action, json))};
    }
    return decodePayload<Case>(json);
  };
  const auto payload = [&]() -> InnerCAPIDecodingMessageResult {
    switch (action) {
      case A::pong: return decodePayload<decoded::Pong>(json);
      case A::start: return decodePayload<decoded::Start>(json);
      case A::finished: return decodePayload<decoded::Finished>(json);
      case A::alert: return decodeAlert(json);
      case A::remove: {
        if (const auto id = wholeNumber(json, "id")) return decoded::Remove{*id};
        return decoded::Remove{foundation::OptionalError<std::int64_t>::unexpectedNilError()};
      }
      case A::error: return decoded::Error{json};
      case A::feedback: return decodePayload<decoded::Feedback>(json);
      case A::emotions: return decodePayload<decoded::Emotions>(json);
      case A::snippets: return decodePayload<decoded::Snippets>(json);
      case A::sduiAdd: return decodePayload<decoded::SDUIAdd>(json);
      case A::sduiRemove: return decodePayload<decoded::SDUIRemove>(json);
      case A::sduiUpdate: return decodePayload<decoded::SDUIUpdate>(json);
      case A::updateContextInfoFinished: return decodePayload<decoded::UpdateContextInfoFinished>(json);
      case A::tiravelSetContext: return gated(std::type_identity<decoded::TiravelSetContext>{});
      case A::tiravelChunk: return gated(std::type_identity<decoded::TiravelChunk>{});
      case A::tiravelResult: return gated(std::type_identity<decoded::TiravelResult>{});
      case A::tiravelUpdateState: return decodePayload<decoded::TiravelUpdateState>(json);
      case A::tiravelError: return gated(std::type_identity<decoded::TiravelError>{});
      case A::storageGet: return decodePayload<decoded::StorageGet>(json);
      case A::storageClear: return decodePayload<decoded::StorageClear>(json);
      case A::storageSave: return decodePayload<decoded::StorageSave>(json);
      case A::asyncCheckProgress: return decodePayload<decoded::AsyncCheckProgress>(json);
      case A::asyncCheckFinished: return decodePayload<decoded::AsyncCheckFinished>(json);
      case A::showSurvey: return decodePayload<decoded::ShowSurvey>(json);
      case A::availableAction: return decodePayload<decoded::AvailableAction>(json);
      case A::updateContextInfo:
      case A::synonym:
      case A::plagiarism:
      case A::option:
      case A::submitot:
      case A::debugReport:
      case A::userAction:
      case A::coreMLTapsEvent:
      case A::toggleChecks:
      case A::triggerQuickFix:
      case A::quickFixAction:
        break;
    }
    return decoded::PayloadFree{action};
  }();
  return DecodingResult{action, std::move(json), payload};
}

// --- SyncInnerCAPIMessageDecoder

std::shared_ptr<SyncInnerCAPIMessageDecoder> SyncInnerCAPIMessageDecoder::make(
    std::shared_ptr<const InnerCAPIInnerMessageDecoder> messageDecoder) {
  return std::shared_ptr<SyncInnerCAPIMessageDecoder>(new SyncInnerCAPIMessageDecoder(std::move(messageDecoder)));
}

StageThread SyncInnerCAPIMessageDecoder::decodingThread() const { return StageThread::main; }

void SyncInnerCAPIMessageDecoder::decode(std::string rawMessage) {
  messageDecoder_->decode(rawMessage, weak_from_this());
}

void SyncInnerCAPIMessageDecoder::handleDecodingResult(Decoder::Outcome outcome,
                                                       Decoder::PerformanceReport performanceReport) {
  report(std::move(outcome), performanceReport);
}

void SyncInnerCAPIMessageDecoder::report(Decoder::Outcome outcome, Decoder::PerformanceReport performanceReport) {
  CAPIHandleMessagePerformanceReport stages;
  stages.stagesInfo[Stage::jsonSerializationDecoding] = {performanceReport.jsonSerializationDecoding, decodingThread()};
  if (performanceReport.finalDecoding) {
    stages.stagesInfo[Stage::finalDecoding] = {*performanceReport.finalDecoding, decodingThread()};
  }
  auto t = Clock::now();
  const auto rawMessageStep = [&](const nlohmann::json& json) {
    if (!notifyDelegateOnDeserialize()) return;
    if (auto delegate = this->delegate(); delegate && delegate->onRawMessage) delegate->onRawMessage(json);
    const auto now = Clock::now();
    stages.stagesInfo[Stage::rawMessageProcessing] = {seconds(t, now), StageThread::main};
    t = now;
  };

  if (auto* result = std::get_if<Decoder::DecodingResult>(&outcome)) {
    stages.context = std::string(wireValue(result->action));
    rawMessageStep(result->json);
    if (auto delegate = this->delegate()) delegate->messageDecoderDidFinishDecoding(*this, result->decodingMessageResult);
    stages.stagesInfo[Stage::messageProcessing] = {seconds(t, Clock::now()), StageThread::main};
  } else {
    const auto& error = std::get<Decoder::DecodingError>(outcome);
    using Case = Decoder::DecodingError::Case;
    stages.context = kFailureLabels[static_cast<int>(error.value())];
    switch (error.value()) {
      case Case::jsonSerializationFailed:
        if (auto delegate = this->delegate()) delegate->messageDecoderDidFailDeserializing(*this);
        break;
      case Case::unknownAction:
        rawMessageStep(error.json());
        if (auto delegate = this->delegate(); delegate && delegate->onUnknownActionCallback) {
          delegate->onUnknownActionCallback(*error.actionText());
        }
        break;
      case Case::unsupportedMessage:
        rawMessageStep(error.json());
        if (auto delegate = this->delegate()) {
          delegate->messageDecoderDidFailDecoding(
              *this, {InnerCAPIDecodingFailureReason::Kind::unsupportedMessage, error.actionText(), std::nullopt});
        }
        break;
      case Case::unknownProtocol:
        rawMessageStep(error.json());
        if (auto delegate = this->delegate()) {
          delegate->messageDecoderDidFailDecoding(
              *this, {InnerCAPIDecodingFailureReason::Kind::unknownProtocol, std::nullopt, error.action()});
        }
        break;
    }
  }
  if (auto delegate = this->delegate(); delegate && delegate->onHandleMessagePerformanceReport) {
    delegate->onHandleMessagePerformanceReport(stages);
  }
}

// --- AsyncInnerCAPIMessageDecoder

AsyncInnerCAPIMessageDecoder::AsyncInnerCAPIMessageDecoder(
    std::shared_ptr<const InnerCAPIInnerMessageDecoder> messageDecoder)
    : SyncInnerCAPIMessageDecoder(std::move(messageDecoder)),
      serialQueue_("com.lexivolta.AsyncCAPIMessageDecoder", platform::foundation::QualityOfService::default_) {}

std::shared_ptr<AsyncInnerCAPIMessageDecoder> AsyncInnerCAPIMessageDecoder::make(
    std::shared_ptr<const InnerCAPIInnerMessageDecoder> messageDecoder) {
  return std::shared_ptr<AsyncInnerCAPIMessageDecoder>(new AsyncInnerCAPIMessageDecoder(std::move(messageDecoder)));
}

StageThread AsyncInnerCAPIMessageDecoder::decodingThread() const { return StageThread::background; }

void AsyncInnerCAPIMessageDecoder::decode(std::string rawMessage) {
  std::weak_ptr<SyncInnerCAPIMessageDecoder> weakSelf = weak_from_this();
  // The inner decoder is kept alive by the work item, the outer one only weakly.
  serialQueue_.async([weakSelf, inner = messageDecoder(), rawMessage = std::move(rawMessage)] {
    if (weakSelf.expired()) return;
    inner->decode(rawMessage, weakSelf);
  });
}

void AsyncInnerCAPIMessageDecoder::handleDecodingResult(Decoder::Outcome outcome,
                                                        Decoder::PerformanceReport performanceReport) {
  std::weak_ptr<AsyncInnerCAPIMessageDecoder> weakSelf =
      std::static_pointer_cast<AsyncInnerCAPIMessageDecoder>(shared_from_this());
  auto shared = std::make_shared<Decoder::Outcome>(std::move(outcome));
  platform::foundation::DispatchQueue::main().async([weakSelf, shared, performanceReport] {
    if (auto self = weakSelf.lock()) self->report(std::move(*shared), performanceReport);
  });
}

}  // namespace lx::coreapi
