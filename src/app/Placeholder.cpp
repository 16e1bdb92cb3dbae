namespace roamer { void AppPlaceholder() {} }
