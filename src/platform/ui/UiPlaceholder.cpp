namespace roamer {}
