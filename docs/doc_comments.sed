# Doxygen input filter for the public headers: their plain C comments become documentation.
# The opening comment documents the file; a comment on a line of its own documents what
# follows it; a comment after code on the same line documents that code. Each section rule
# ("/* ---- Name ---- */") opens the group of that name (and closes the one before), so the
# reference lists the functions, types and values family by family; a comment at the start
# of a line with a blank line after it introduces its section and becomes the description
# of the section's group. The comments closing a block (#endif, "}") stay plain. The hold
# space keeps the open group's name; lines keep their numbers.
$ {
  /\n/b tail
  x
  /./ a /** @} */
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
  s|.+|/** @} */ |
  G
  s|^([^\n]*)\n([^\n]*)\n(.*)$|\1/** @defgroup \2 \3 */ /** @{ */|
  x
  s/\n.*//
  x
  b
}
/^\/\* [^-]/ {
  :comment
  /\*\/ *$/! {
    $! {
      N
      b comment
    }
  }
  $! N
  /\n$/ {
    G
    s|^/\* (.*[^ ]) *\*/\n\n([^\n]*)$|/** @} */ /** \1 @addtogroup \2 */ /** @{ */\n|
    b
  }
  s|^/\* |/** |
  P
  D
}
:tail
/^(#endif|#else|})/b end
s|^( *)/\* |\1/** |
s|^( *)/\*$|\1/**|
s|^( *[^ /*].*[^ ]) +/\* |\1 /**< |
:end
/\n/ {
  P
  D
}
