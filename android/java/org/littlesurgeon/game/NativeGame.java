package org.littlesurgeon.game;

/**
 * The game's native library as an Android host drives it. The host loads the
 * library first (System.loadLibrary("surgery") on a device, System.load with a
 * path elsewhere); every method must then be called on the thread that owns
 * the GL context, the renderer thread of a GLSurfaceView.
 */
public final class NativeGame {
    private NativeGame() {}

    /** Hears the game's log lines, screen changes and sound requests, one at a time. */
    public interface Listener {
        /**
         * One event: kind is "log", "android_log", "asset_missing", "construct",
         * "fade", "running", "release", "music" or "sound"; text says what.
         */
        void onGameEvent(String kind, String text);
    }

    /** The GL context is new: GL objects and textures are made again. */
    public static native void onSurfaceCreated();

    /** The surface has this size in pixels; the first call starts the game on it. */
    public static native void onSurfaceChanged(int width, int height);

    /** Steps the game by the time since the last frame and draws one frame. */
    public static native void onDrawFrame();

    /** A touch in view pixels; action is MotionEvent.getActionMasked(). */
    public static native void onTouch(int action, int pointerId, float x, float y);

    /** A key was released; KEYCODE_BACK (4) is the game's back key. */
    public static native void onKeyUp(int keyCode);

    /** The activity was paused: the game stops and its sound pauses. */
    public static native void onPause();

    /** The activity was resumed. */
    public static native void onResume();

    /** Reads the game's files from this folder (desktop and test hosts). */
    public static native void setAssetFolder(String path);

    /**
     * Steps every frame by this many seconds instead of the measured time
     * (tests and recordings); 0 or less goes back to the measured time.
     */
    public static native void setFixedStep(float seconds);

    /**
     * Hands every later event to the listener; the events of start-up that
     * came before it are handed over first. Null stops it.
     */
    public static native void setListener(Listener listener);
}
