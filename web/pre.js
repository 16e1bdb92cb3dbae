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

// The screens' drawing (Dear ImGui's OpenGL backend) reads back the viewport, the scissor box and
// the blend state every frame to restore them after. A browser answers those reads from its GPU
// process, so each one waits there for the whole scene drawn before it: with a software renderer
// that wait was most of a frame. The context keeps its own copy of those few values, written as
// they are set, and answers from it; anything else is asked of the browser as before.
Module.roamerShadowState = function (gl) {
  var real = {
    getParameter: gl.getParameter.bind(gl),
    viewport: gl.viewport.bind(gl),
    scissor: gl.scissor.bind(gl),
    blendFunc: gl.blendFunc.bind(gl),
    blendFuncSeparate: gl.blendFuncSeparate.bind(gl),
    blendEquation: gl.blendEquation.bind(gl),
    blendEquationSeparate: gl.blendEquationSeparate.bind(gl),
  };
  // Read once from the browser (at the start, before any drawing), then kept up to date.
  var kept = {};
  [gl.VIEWPORT, gl.SCISSOR_BOX, gl.BLEND_SRC_RGB, gl.BLEND_DST_RGB, gl.BLEND_SRC_ALPHA, gl.BLEND_DST_ALPHA,
   gl.BLEND_EQUATION_RGB, gl.BLEND_EQUATION_ALPHA].forEach(function (name) {
    var value = real.getParameter(name);
    kept[name] = value instanceof Int32Array ? Array.prototype.slice.call(value) : value;
  });
  var box = function (x, y, w, h) { return w >= 0 && h >= 0 ? [x | 0, y | 0, w | 0, h | 0] : null; };
  gl.getParameter = function (name) {
    var value = kept[name];
    if (value === undefined) return real.getParameter(name);
    return Array.isArray(value) ? new Int32Array(value) : value;
  };
  gl.viewport = function (x, y, w, h) {
    real.viewport(x, y, w, h);
    // A size the browser refuses (negative) leaves the viewport as it was.
    var b = box(x, y, w, h);
    if (b) kept[gl.VIEWPORT] = b;
  };
  gl.scissor = function (x, y, w, h) {
    real.scissor(x, y, w, h);
    var b = box(x, y, w, h);
    if (b) kept[gl.SCISSOR_BOX] = b;
  };
  gl.blendFunc = function (s, d) {
    real.blendFunc(s, d);
    kept[gl.BLEND_SRC_RGB] = kept[gl.BLEND_SRC_ALPHA] = s;
    kept[gl.BLEND_DST_RGB] = kept[gl.BLEND_DST_ALPHA] = d;
  };
  gl.blendFuncSeparate = function (sr, dr, sa, da) {
    real.blendFuncSeparate(sr, dr, sa, da);
    kept[gl.BLEND_SRC_RGB] = sr;
    kept[gl.BLEND_DST_RGB] = dr;
    kept[gl.BLEND_SRC_ALPHA] = sa;
    kept[gl.BLEND_DST_ALPHA] = da;
  };
  gl.blendEquation = function (m) {
    real.blendEquation(m);
    kept[gl.BLEND_EQUATION_RGB] = kept[gl.BLEND_EQUATION_ALPHA] = m;
  };
  gl.blendEquationSeparate = function (mr, ma) {
    real.blendEquationSeparate(mr, ma);
    kept[gl.BLEND_EQUATION_RGB] = mr;
    kept[gl.BLEND_EQUATION_ALPHA] = ma;
  };
  return gl;
};
(function () {
  var canvas = Module.canvas;
  if (!canvas || !canvas.getContext) return;
  var getContext = canvas.getContext;
  canvas.getContext = function (kind, attributes) {
    var gl = getContext.call(canvas, kind, attributes);
    if (gl && kind === "webgl2" && !gl.roamerShadowed) {
      gl.roamerShadowed = true;
      Module.roamerShadowState(gl);
    }
    return gl;
  };
})();
