// Emscripten's own SDL is an emulation of SDL 1.x: it declares SDL2's audio
// device calls but has none of them. The headless show never opens a device,
// so for the show-log smoke they report that there is none.
#include <SDL.h>

extern "C" {

int SDL_GetNumAudioDevices(int) { return 0; }
const char* SDL_GetAudioDeviceName(int, int) { return nullptr; }
SDL_AudioDeviceID SDL_OpenAudioDevice(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int) {
  return 0;
}
void SDL_PauseAudioDevice(SDL_AudioDeviceID, int) {}
void SDL_CloseAudioDevice(SDL_AudioDeviceID) {}
void SDL_LockAudioDevice(SDL_AudioDeviceID) {}
void SDL_UnlockAudioDevice(SDL_AudioDeviceID) {}

}  // extern "C"
