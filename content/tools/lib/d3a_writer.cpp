// Writes image archives.
