package org.littlesurgeon.game;

/**
 * A host activity that predates the game's calls: the class is there, but none
 * of the methods the game looks up.
 */
public final class HostActivity {
    private HostActivity() {}
}
