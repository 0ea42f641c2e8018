# (owned by the level compiler) builds `trudlevel` and compiles content/levels.
