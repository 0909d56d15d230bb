#pragma once

// KnownRegion: the 246 regions the system recognises, each by its ISO 3166-1 alpha-2 code in
// upper case, and the region of a locale among them.
//
// The set is closed and kept as it is: it holds a code no longer assigned (AN) and lacks
// some assigned ones (SS, BQ, CW, SX); a code outside it is simply not a known region.
// Cases are declared in the alphabetical order of their codes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "Foundation/Locale.h"

namespace lx::foundation {

enum class KnownRegion : std::uint8_t {
  andorra,  // AD
  unitedArabEmirates,  // AE
  afghanistan,  // AF
  antiguaAndBarbuda,  // AG
  anguilla,  // AI
  albania,  // AL
  armenia,  // AM
  netherlandsAntilles,  // AN
  angola,  // AO
  antarctica,  // AQ
  argentina,  // AR
  americanSamoa,  // AS
  austria,  // AT
  australia,  // AU
  aruba,  // AW
  ålandIslands,  // AX
  azerbaijan,  // AZ
  bosniaAndHerzegovina,  // BA
  barbados,  // BB
  bangladesh,  // BD
  belgium,  // BE
  burkinaFaso,  // BF
  bulgaria,  // BG
  bahrain,  // BH
  burundi,  // BI
  benin,  // BJ
  saintBarthélemy,  // BL
  bermuda,  // BM
  brunei,  // BN
  bolivia,  // BO
  brazil,  // BR
  bahamas,  // BS
  bhutan,  // BT
  bouvetIsland,  // BV
  botswana,  // BW
  belarus,  // BY
  belize,  // BZ
  canada,  // CA
  cocosKeelingIslands,  // CC
  congoKinshasa,  // CD
  centralAfricanRepublic,  // CF
  congoBrazzaville,  // CG
  switzerland,  // CH
  côtedIvoire,  // CI
  cookIslands,  // CK
  chile,  // CL
  cameroon,  // CM
  china,  // CN
  colombia,  // CO
  costaRica,  // CR
  cuba,  // CU
  capeVerde,  // CV
  christmasIsland,  // CX
  cyprus,  // CY
  czechRepublic,  // CZ
  germany,  // DE
  djibouti,  // DJ
  denmark,  // DK
  dominica,  // DM
  dominicanRepublic,  // DO
  algeria,  // DZ
  ecuador,  // EC
  estonia,  // EE
  egypt,  // EG
  westernSahara,  // EH
  eritrea,  // ER
  spain,  // ES
  ethiopia,  // ET
  finland,  // FI
  fiji,  // FJ
  falklandIslands,  // FK
  micronesia,  // FM
  faroeIslands,  // FO
  france,  // FR
  gabon,  // GA
  unitedKingdom,  // GB
  grenada,  // GD
  georgia,  // GE
  frenchGuiana,  // GF
  guernsey,  // GG
  ghana,  // GH
  gibraltar,  // GI
  greenland,  // GL
  gambia,  // GM
  guinea,  // GN
  guadeloupe,  // GP
  equatorialGuinea,  // GQ
  greece,  // GR
  southGeorgiaAndTheSouthSandwichIslands,  // GS
  guatemala,  // GT
  guam,  // GU
  guineaBissau,  // GW
  guyana,  // GY
  hongKongSARChina,  // HK
  heardIslandAndMcDonaldIslands,  // HM
  honduras,  // HN
  croatia,  // HR
  haiti,  // HT
  hungary,  // HU
  indonesia,  // ID
  ireland,  // IE
  israel,  // IL
  isleOfMan,  // IM
  india,  // IN
  britishIndianOceanTerritory,  // IO
  iraq,  // IQ
  iran,  // IR
  iceland,  // IS
  italy,  // IT
  jersey,  // JE
  jamaica,  // JM
  jordan,  // JO
  japan,  // JP
  kenya,  // KE
  kyrgyzstan,  // KG
  cambodia,  // KH
  kiribati,  // KI
  comoros,  // KM
  saintKittsAndNevis,  // KN
  northKorea,  // KP
  southKorea,  // KR
  kuwait,  // KW
  caymanIslands,  // KY
  kazakhstan,  // KZ
  laos,  // LA
  lebanon,  // LB
  saintLucia,  // LC
  liechtenstein,  // LI
  sriLanka,  // LK
  liberia,  // LR
  lesotho,  // LS
  lithuania,  // LT
  luxembourg,  // LU
  latvia,  // LV
  libya,  // LY
  morocco,  // MA
  monaco,  // MC
  moldova,  // MD
  montenegro,  // ME
  saintMartin,  // MF
  madagascar,  // MG
  marshallIslands,  // MH
  macedonia,  // MK
  mali,  // ML
  myanmarBurma,  // MM
  mongolia,  // MN
  macauSARChina,  // MO
  northernMarianaIslands,  // MP
  martinique,  // MQ
  mauritania,  // MR
  montserrat,  // MS
  malta,  // MT
  mauritius,  // MU
  maldives,  // MV
  malawi,  // MW
  mexico,  // MX
  malaysia,  // MY
  mozambique,  // MZ
  namibia,  // NA
  newCaledonia,  // NC
  niger,  // NE
  norfolkIsland,  // NF
  nigeria,  // NG
  nicaragua,  // NI
  netherlands,  // NL
  norway,  // NO
  nepal,  // NP
  nauru,  // NR
  niue,  // NU
  newZealand,  // NZ
  oman,  // OM
  panama,  // PA
  peru,  // PE
  frenchPolynesia,  // PF
  papuaNewGuinea,  // PG
  philippines,  // PH
  pakistan,  // PK
  poland,  // PL
  saintPierreAndMiquelon,  // PM
  pitcairnIslands,  // PN
  puertoRico,  // PR
  palestinianTerritories,  // PS
  portugal,  // PT
  palau,  // PW
  paraguay,  // PY
  qatar,  // QA
  réunion,  // RE
  romania,  // RO
  serbia,  // RS
  russia,  // RU
  rwanda,  // RW
  saudiArabia,  // SA
  solomonIslands,  // SB
  seychelles,  // SC
  sudan,  // SD
  sweden,  // SE
  singapore,  // SG
  saintHelena,  // SH
  slovenia,  // SI
  svalbardAndJanMayen,  // SJ
  slovakia,  // SK
  sierraLeone,  // SL
  sanMarino,  // SM
  senegal,  // SN
  somalia,  // SO
  suriname,  // SR
  sãoToméandPríncipe,  // ST
  elSalvador,  // SV
  syria,  // SY
  swaziland,  // SZ
  turksAndCaicosIslands,  // TC
  chad,  // TD
  frenchSouthernTerritories,  // TF
  togo,  // TG
  thailand,  // TH
  tajikistan,  // TJ
  tokelau,  // TK
  timorLeste,  // TL
  turkmenistan,  // TM
  tunisia,  // TN
  tonga,  // TO
  turkey,  // TR
  trinidadAndTobago,  // TT
  tuvalu,  // TV
  taiwan,  // TW
  tanzania,  // TZ
  ukraine,  // UA
  uganda,  // UG
  usMinorOutlyingIslands,  // UM
  unitedStates,  // US
  uruguay,  // UY
  uzbekistan,  // UZ
  vaticanCity,  // VA
  saintVincentAndTheGrenadines,  // VC
  venezuela,  // VE
  britishVirginIslands,  // VG
  usVirginIslands,  // VI
  vietnam,  // VN
  vanuatu,  // VU
  wallisAndFutuna,  // WF
  samoa,  // WS
  yemen,  // YE
  mayotte,  // YT
  southAfrica,  // ZA
  zambia,  // ZM
  zimbabwe,  // ZW
};

// The region's two-letter code ("US").
[[nodiscard]] std::string_view rawValue(KnownRegion region);
// The region whose code is exactly `rawValue` (case-sensitive: "us" is none).
[[nodiscard]] std::optional<KnownRegion> knownRegion(std::string_view rawValue);
// The known region of the locale's region code; none without a region or for another code.
[[nodiscard]] std::optional<KnownRegion> region(const platform::foundation::Locale& locale);

}  // namespace lx::foundation
