/*
 * Adds the advertising and social-link component types to the ComponentRegistry in one call,
 * sparing the caller their headers.
 */
#include "ads/AdsGameComponents.h"

#include "ads/AdsManager.h"
#include "ads/SelfDestroyController.h"
#include "ads/SendToLinkController.h"
#include "platform/engine/Component.h"

namespace roamer {

void RegisterAdsGameComponents() {
    ComponentRegistry::Add<AdsManager>();
    ComponentRegistry::Add<SelfDestroyController>();
    ComponentRegistry::Add<SendToLinkController>();
}

} // namespace roamer
