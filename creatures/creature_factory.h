// The creature factory: the only way to make a behaviour object.
#pragma once

// Appends a new behaviour object of the state's class to the creature
// table (nothing when the table is full). Serial 0 takes a new serial
// number. Drowners are placed one pixel lower. Plays the state's effect; a
// Finisher also counts as saved. An unknown state is fatal ("Out Of RAM or
// Invalid Type").
void MakeCreature(int state, int id, int fuse, int flags, int x, int y);
