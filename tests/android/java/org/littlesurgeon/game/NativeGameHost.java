package org.littlesurgeon.game;

import java.util.ArrayList;
import java.util.List;

/**
 * The test's host: it loads the game's library as an application would and
 * keeps every event the game tells it, for the test to read back.
 */
public final class NativeGameHost implements NativeGame.Listener {
    private static final List<String> events = new ArrayList<>();
    private static boolean throwing = false;

    private NativeGameHost() {}

    /** Loads the library from a path, which runs its start hook. */
    public static void load(String path) { System.load(path); }

    /** Starts hearing the game's events. */
    public static void listen() { NativeGame.setListener(new NativeGameHost()); }

    /** Makes the listener throw after recording each event, or stop throwing. */
    public static void setThrowing(boolean on) { throwing = on; }

    @Override
    public void onGameEvent(String kind, String text) {
        events.add(kind + " " + text);
        if (throwing) throw new IllegalStateException("listener failed on purpose");
    }

    /** The events since the last call, one a line. */
    public static String takeEvents() {
        String joined = String.join("\n", events);
        events.clear();
        return joined;
    }
}
