#pragma once

struct TextureUpload;

// Gives the texture its new pixels when it still exists, has its OpenGL name and the upload holds exactly
// its size's bytes: pixels of another size would be read past their end. Otherwise the upload is dropped.
// Main thread.
void applyTextureUpload(const TextureUpload& upload);
