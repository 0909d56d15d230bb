#pragma once

// What a checking client is configured with, and where the checked text lives.
//
// - CapiSettings is fixed at construction and not validated; getContainerID is asked afresh
//   every time the container identifier is needed, so a changed identifier reaches later
//   messages.
// - CapiAuthData needs a non-empty auth token; the credential records have no printed or
//   logged form.

#include <functional>
#include <optional>
#include <string>

#include "Foundation/URL.h"
#include "LXCoreApi/Messages/StartSessionMessage.h"
#include "LXNetwork/HTTP/HTTPCookies.h"

namespace lx::coreapi {

class CapiSettings {
 public:
  using GetContainerID = std::function<std::optional<std::string>()>;

  CapiSettings(platform::foundation::URL wsURL, platform::foundation::URL httpURL, CapiClient client,
               std::optional<ClientSubType> clientSubType, GetContainerID getContainerID,
               std::optional<SDUIFeatures> sduiFeatures, std::optional<StartSessionMessage::Mode> mode,
               bool asyncMessageDecodingEnabled, bool logCAPITraffic)
      : wsURL_(std::move(wsURL)),
        httpURL_(std::move(httpURL)),
        client_(client),
        clientSubType_(clientSubType),
        getContainerID_(std::move(getContainerID)),
        sduiFeatures_(std::move(sduiFeatures)),
        mode_(mode),
        asyncMessageDecodingEnabled_(asyncMessageDecodingEnabled),
        logCAPITraffic_(logCAPITraffic) {}

  // The checking service's WebSocket endpoint.
  [[nodiscard]] const platform::foundation::URL& wsURL() const { return wsURL_; }
  // The base URL of the service's REST endpoints.
  [[nodiscard]] const platform::foundation::URL& httpURL() const { return httpURL_; }
  [[nodiscard]] CapiClient client() const { return client_; }
  [[nodiscard]] std::optional<ClientSubType> clientSubType() const { return clientSubType_; }
  [[nodiscard]] const GetContainerID& getContainerID() const { return getContainerID_; }
  [[nodiscard]] const std::optional<SDUIFeatures>& sduiFeatures() const { return sduiFeatures_; }
  // None: no mode is declared.
  [[nodiscard]] std::optional<StartSessionMessage::Mode> mode() const { return mode_; }
  // Whether incoming messages are decoded on a serial queue of their own.
  [[nodiscard]] bool asyncMessageDecodingEnabled() const { return asyncMessageDecodingEnabled_; }
  // Whether the client layers log raw protocol traffic.
  [[nodiscard]] bool logCAPITraffic() const { return logCAPITraffic_; }

 private:
  platform::foundation::URL wsURL_;
  platform::foundation::URL httpURL_;
  CapiClient client_;
  std::optional<ClientSubType> clientSubType_;
  GetContainerID getContainerID_;
  std::optional<SDUIFeatures> sduiFeatures_;
  std::optional<StartSessionMessage::Mode> mode_;
  bool asyncMessageDecodingEnabled_;
  bool logCAPITraffic_;
};

// The application, web domain and title around the checked text.
struct CapiInterfaceContext {
  std::string application;
  std::string applicationName;
  std::optional<std::string> domain;
  std::optional<std::string> title;

  friend bool operator==(const CapiInterfaceContext&, const CapiInterfaceContext&) = default;
};

struct CapiAuthData {
  std::string authToken;
  std::optional<std::string> csrfToken;
  std::optional<std::string> trustedDeviceID;
  std::optional<network::HTTPCookies> additionalCookies;

  // None when `authToken` is empty.
  [[nodiscard]] static std::optional<CapiAuthData> make(std::string authToken,
                                                        std::optional<std::string> csrfToken = std::nullopt,
                                                        std::optional<std::string> trustedDeviceID = std::nullopt,
                                                        std::optional<network::HTTPCookies> additionalCookies = std::nullopt);

 private:
  CapiAuthData(std::string authToken, std::optional<std::string> csrfToken, std::optional<std::string> trustedDeviceID,
               std::optional<network::HTTPCookies> additionalCookies)
      : authToken(std::move(authToken)),
        csrfToken(std::move(csrfToken)),
        trustedDeviceID(std::move(trustedDeviceID)),
        additionalCookies(std::move(additionalCookies)) {}
};

struct CapiOAuth2Data {
  explicit CapiOAuth2Data(std::string accessToken, std::optional<std::string> trustedDeviceID = std::nullopt,
                          std::optional<network::HTTPCookies> additionalCookies = std::nullopt)
      : accessToken(std::move(accessToken)),
        trustedDeviceID(std::move(trustedDeviceID)),
        additionalCookies(std::move(additionalCookies)) {}

  std::string accessToken;
  std::optional<std::string> trustedDeviceID;
  std::optional<network::HTTPCookies> additionalCookies;
};

}  // namespace lx::coreapi
