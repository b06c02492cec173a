# Doxygen input filter for the public headers: their plain C comments become documentation.
# The opening comment documents the file; a comment on a line of its own documents what
# follows it; a comment after code on the same line documents that code. Each section rule
# ("/* ---- Name ---- */") opens the group of that name (and closes the one before), so the
# reference lists the functions, types and values family by family; the comments closing a
# block (#endif, "}") stay plain.
$ {
  x
  /^open$/ a /** @} */
  x
}
1s|^/\*$|/** @file|
/^ *\/\* ---- .* -+ \*\/$/ {
  s/^ *\/\* ---- (.*[^ -]) -+ \*\/$/\1/
  s/.*/&\n&/
  :id
  s/^([A-Za-z0-9_]*)[^A-Za-z0-9_\n]+/\1_/
  t id
  s/^/marlix_/
  x
  /^open$/ {
    x
    s|^([^\n]*)\n(.*)$|/** @} */ /** @defgroup \1 \2 */ /** @{ */|
    b
  }
  s/.*/open/
  x
  s|^([^\n]*)\n(.*)$|/** @defgroup \1 \2 */ /** @{ */|
  b
}
/^(#endif|#else|})/b
s|^( *)/\* |\1/** |
s|^( *)/\*$|\1/**|
s|^( *[^ /*].*[^ ]) +/\* |\1 /**< |
