# Doxygen input filter for the public header: its plain C comments become documentation.
# The opening comment documents the file; a comment on a line of its own documents what
# follows it; a comment after code on the same line documents that code. Section rules
# ("/* ---- Name ---- */") and the comments closing a block (#endif, "}") stay plain.
1s|^/\*$|/** @file|
/^ *\/\* ----/b
/^(#endif|#else|})/b
s|^( *)/\* |\1/** |
s|^( *)/\*$|\1/**|
s|^([^ /*].*[^ ]) +/\* |\1 /**< |
