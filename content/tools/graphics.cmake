# (owned by the graphics data builder) builds `makedata` and runs it.
