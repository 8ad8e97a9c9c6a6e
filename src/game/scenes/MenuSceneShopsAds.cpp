#include "game/scenes/MenuSceneShopsAds.h"

#include "game/scenes/MenuScene.h"
#include "game/shop/ShopScreens.h"

namespace pool::game {

void buildShopsAdsScreens(MenuBuild& menu) { buildShopScreens(menu); }

}  // namespace pool::game
