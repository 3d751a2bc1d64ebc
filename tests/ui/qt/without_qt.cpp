// Where Qt is not found the Qt program is not built, and neither are its
// tests: this file stands in for them so that the suite still links.
