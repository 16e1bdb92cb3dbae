// Parts of Emscripten's own JavaScript library that SDL's sound and page code call; its port would
// pull them in, a library built from source has to ask.
mergeInto(LibraryManager.library, {
  roamer_sdl_support__deps: ["$autoResumeAudioContext", "$dynCall"],
  roamer_sdl_support: function () {},
});
