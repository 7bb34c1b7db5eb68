// The object the precompiled GoogleTest header is made for; the unit tests reuse that header.
