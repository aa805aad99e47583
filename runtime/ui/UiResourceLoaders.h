#pragma once
// Teaches the engine's resources to load the UI's assets by path: Texture and Sprite from ".png" (a sprite
// covers the whole image), Material from ".mat" (JSON, see Material) and FontAsset from ".ttf" / ".otf".

namespace quarn::rt {

class Resources;

void registerUiResourceLoaders(Resources& resources);

}  // namespace quarn::rt
