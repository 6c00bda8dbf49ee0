// Nothing of its own: a shared object made of one folder's library and what
// that library links, which must leave no symbol unresolved.
