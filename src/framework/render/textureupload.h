#pragma once

struct TextureUpload;

// Gives the texture its new pixels when it still exists, has its OpenGL name and the upload holds exactly
// the bytes of the upload's size, resizing the texture to that size first: pixels of another size would be
// read past their end. Otherwise the upload is dropped. Main thread.
void applyTextureUpload(const TextureUpload& upload);
