// The panel's entry module: says that the page has loaded.
document.getElementById('announcer').textContent = 'Panel loaded.';
