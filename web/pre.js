// Runs inside the game's module, before main: the saves folder on the browser's lasting storage
// (IndexedDB), read back before the game starts, and written through after every save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("roamer-saves");
  FS.syncfs(true, function (error) {
    // Storage the browser refuses (a private window, a full disk) plays as a new player.
    if (error) console.error("roamer: cannot read the saved games: " + error);
    removeRunDependency("roamer-saves");
  });
});

// One write-through at a time; saves made while one runs are taken by one more after it.
var roamerStoring = false;
var roamerStoreAgain = false;
Module.roamerSaved = function () {
  if (roamerStoring) {
    roamerStoreAgain = true;
    return;
  }
  roamerStoring = true;
  var done = function (error) {
    if (error) console.error("roamer: saves not stored: " + error);
    if (roamerStoreAgain) {
      roamerStoreAgain = false;
      FS.syncfs(false, done);
      return;
    }
    roamerStoring = false;
    if (!error) console.log("roamer: saves stored");
  };
  FS.syncfs(false, done);
};

// Whether a write-through is under way, for a page about to close or a test about to reload.
Module.roamerStoring = function () {
  return roamerStoring;
};

// The game's answers for the page's tests and tools (see BrowserMain.cpp): roamerQuery("controls"),
// roamerQuery("player_car"), roamerQuery("frame_times"), each parsed from the game's JSON.
Module.roamerQuery = function (what) {
  var call = Module["_roamer_" + what];
  if (!call) throw new Error("the game answers no " + what);
  return JSON.parse(UTF8ToString(call()));
};
