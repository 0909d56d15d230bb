# The deliverables of the product and the deliverables each one may link.
# lx_library / lx_executable refuse a link to a deliverable that is not listed here,
# so the layering stays as designed. Stand-ins under platform/ and system packages
# are not deliverables and may be linked by any target.

set(LX_SHARED_LIBRARIES
  LXFoundation LXNetwork LXUtils LXOAuth2 LXUser LXServices RichDelta LXCoreModel
  LXDiffUtils LXCoreApi LXAlertModels LXUI LXDesignSystem LXAnalytics LXVantrel LXSheaf
  LXTavroCore LXTavroUtils LXTavroUI LXAccessibilityKit LXInstrumentation
  LXNativeMessagingCore LXTavroDiscovery OruNotetaker ORUClients ORUModels)

set(LX_LINKS_LXFoundation "")
set(LX_LINKS_LXNetwork LXFoundation)
set(LX_LINKS_LXUtils LXFoundation LXNetwork)
set(LX_LINKS_LXOAuth2 LXFoundation LXUtils LXNetwork)
set(LX_LINKS_LXUser LXFoundation LXUtils LXNetwork LXOAuth2)
set(LX_LINKS_LXServices LXFoundation LXUtils LXNetwork LXOAuth2 LXUser LXUI LXCoreModel RichDelta LXAnalytics)
set(LX_LINKS_RichDelta LXFoundation LXUtils)
set(LX_LINKS_LXCoreModel LXFoundation LXUtils RichDelta)
set(LX_LINKS_LXDiffUtils LXFoundation RichDelta)
set(LX_LINKS_LXCoreApi LXFoundation LXUtils LXNetwork LXCoreModel RichDelta)
set(LX_LINKS_LXAlertModels LXFoundation LXUtils LXUI LXCoreModel LXServices RichDelta)
set(LX_LINKS_LXUI "")
set(LX_LINKS_LXDesignSystem "")
set(LX_LINKS_LXAnalytics LXFoundation LXNetwork)
set(LX_LINKS_LXVantrel LXFoundation LXNetwork)
set(LX_LINKS_LXSheaf LXFoundation LXUtils LXNetwork LXOAuth2 LXCoreModel LXServices LXDiffUtils RichDelta)
set(LX_LINKS_LXTavroCore
  LXFoundation LXUtils LXNetwork LXOAuth2 LXUser LXServices LXCoreModel LXCoreApi LXAlertModels
  RichDelta LXDiffUtils LXAnalytics LXInstrumentation LXVantrel LXSheaf LXNativeMessagingCore
  LXAccessibilityKit LXTavroUtils LXUI)
set(LX_LINKS_LXTavroUtils LXFoundation LXUtils LXNetwork LXUI RichDelta LXDiffUtils LXAnalytics)
set(LX_LINKS_LXTavroUI LXFoundation LXUtils LXUI LXTavroUtils)
set(LX_LINKS_LXAccessibilityKit LXFoundation LXUtils LXTavroUtils)
set(LX_LINKS_LXInstrumentation LXFoundation LXNetwork LXAnalytics)
set(LX_LINKS_LXNativeMessagingCore LXFoundation LXUtils LXTavroUtils RichDelta LXInstrumentation)
set(LX_LINKS_LXTavroDiscovery LXFoundation LXUtils)
set(LX_LINKS_OruNotetaker ORUClients ORUModels LXTavroCore LXTavroUtils LXServices LXAnalytics LXFoundation)
set(LX_LINKS_ORUClients ORUModels)
set(LX_LINKS_ORUModels "")

# Programs. The main application links every shared library.
set(LX_LINKS_LexivoltaDesktop ${LX_SHARED_LIBRARIES})
set(LX_LINKS_app-pendrel "")
set(LX_LINKS_LexivoltaDesktopUpdateService "")
set(LX_LINKS_LexivoltaDesktopHelper
  LXFoundation LXUtils LXNetwork LXOAuth2 LXUser LXServices LXCoreModel LXAnalytics LXUI
  LXTavroUtils LXNativeMessagingCore LXDiffUtils RichDelta)
set(LX_LINKS_LexivoltaDesktopUninstaller
  LXFoundation LXUtils LXNetwork LXOAuth2 LXUser LXServices LXCoreModel LXAnalytics LXUI
  LXTavroUtils LXDiffUtils RichDelta)
set(LX_LINKS_LXNativeMessagingHost LXFoundation)
set(LX_LINKS_LexivoltaDesktopDiscovery LXFoundation LXUtils)
set(LX_LINKS_LXLoginHelper "")
set(LX_LINKS_LXTavroOnboarding LXFoundation LXUtils LXUI LXTavroUtils LXTavroCore)
set(LX_LINKS_LexivoltaDesktopWebContent LXFoundation LXUtils LXTavroUtils LXTavroCore)

set(LX_DELIVERABLES ${LX_SHARED_LIBRARIES}
  LexivoltaDesktop app-pendrel LexivoltaDesktopUpdateService LexivoltaDesktopHelper
  LexivoltaDesktopUninstaller LXNativeMessagingHost LexivoltaDesktopDiscovery LXLoginHelper
  LXTavroOnboarding LexivoltaDesktopWebContent)

# Fails the configuration when `target` links a deliverable the layout does not allow.
function(lx_check_layout_links target)
  if(NOT target IN_LIST LX_DELIVERABLES)
    message(FATAL_ERROR "${target} is not a deliverable of the layout (see cmake/LxLayout.cmake)")
  endif()
  foreach(dep IN LISTS ARGN)
    if(dep IN_LIST LX_DELIVERABLES AND NOT dep IN_LIST LX_LINKS_${target})
      message(FATAL_ERROR "${target} may not link ${dep}: the layout allows only [${LX_LINKS_${target}}]")
    endif()
  endforeach()
endfunction()
